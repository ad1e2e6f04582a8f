// The programs running on a system. Each PM program of the layer registers itself while it
// runs (the window manager does so with its first message queue); a shutdown of the system
// asks every registered program to quit and waits for it to end.
//
// A registration is a file named after the process id in the system's folder of records
// (RunningRecordsFolder); a quit request is a second file beside it, "<pid>.quit", which the
// registered program notices as soon as it appears (the kernel tells it; without that, it looks
// twice a second) and answers by calling its quit routine (the window manager posts WM_QUIT to its
// queue).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace os2::wps {

// Registers the calling process once, dropping the records of programs that no longer run;
// later calls only replace the quit routine. The quit routine runs on a thread of its own, so
// it must only post.
void RegisterRunningProgram(std::function<void()> onQuit);
// Takes the registration away (also done at exit).
void UnregisterRunningProgram();
// Calls the calling process's own quit routine, if it registered one; false otherwise.
bool QuitThisProgram();

struct RunningEntry {
    pid_t pid;
    unsigned long long started; // the process's start time, so a reused id is not taken for it
};

// Where the records are: runtime state, so under $XDG_RUNTIME_DIR where it is set (one folder
// a system there, gone at logout and never left in the system's folder), else the boot drive's
// \OS2\SYSTEM\RUNNING. A host path.
std::string RunningRecordsFolder();
// The live registrations other than the caller's; stale ones are removed on the way.
std::vector<RunningEntry> RunningPrograms();
// Asks a registered program to quit.
bool RequestQuit(const RunningEntry& entry);
// Whether that process still runs (a process that has ended but not been reaped has ended).
bool IsRunning(const RunningEntry& entry);
// The start time of a process, 0 when there is no such process.
unsigned long long ProcessStartTime(pid_t pid);

} // namespace os2::wps
