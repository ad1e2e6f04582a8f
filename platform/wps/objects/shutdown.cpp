// WinShutdownSystem: ends the system's programs, then performs the boot step. The host is
// never touched: "shutting down" this system means ending what runs on it.
#include "shutdown.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <os2.h>

#include "bootstep.h"
#include "launcher.h"
#include "running.h"
#include "system.h"

namespace os2::wps {
namespace {

std::atomic<ShutdownPolicy> policy{ShutdownPolicy::FromEnvironment};
std::atomic<unsigned> waitLimit{10000};

bool Refused() {
    switch (policy.load()) {
    case ShutdownPolicy::Accept:
        return false;
    case ShutdownPolicy::Refuse:
        return true;
    case ShutdownPolicy::FromEnvironment:
        break;
    }
    const char* setting = std::getenv("OS2_SHUTDOWN");
    if (setting && std::string(setting) == "refuse")
        return true;
    return os2::dos::LayerSetting("Shutdown") == "refuse";
}

// Processes that run a program file of the boot drive without having registered (a
// program that is not a PM program of the layer): they hold their files locked all the same.
std::vector<RunningEntry> ProgramsOfBootDrive(std::vector<std::string>& files) {
    std::vector<RunningEntry> found;
    std::optional<std::filesystem::path> folder = os2::dos::DriveFolder(os2::dos::BootDrive());
    if (!folder)
        return found;
    namespace fs = std::filesystem;
    std::string driveFolder = fs::weakly_canonical(*folder).string() + "/";
    std::error_code error;
    pid_t self = getpid();
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == self)
            continue;
        std::error_code linkError;
        fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (linkError || exe.string().compare(0, driveFolder.size(), driveFolder) != 0)
            continue;
        found.push_back({pid, ProcessStartTime(pid)});
        files.push_back(exe.string());
    }
    return found;
}

// A program's file stays in use a moment after the program has ended, while the system lets
// go of it; the boot step must find it free.
void WaitUntilFree(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        for (int tries = 0; tries < 250; ++tries) {
            int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            if (fd >= 0 || errno != ETXTBSY)
                break;
            DosSleep(20);
        }
    }
}

} // namespace

void SetShutdownPolicy(ShutdownPolicy value) {
    policy = value;
}
void SetShutdownWait(unsigned milliseconds) {
    waitLimit = milliseconds;
}

} // namespace os2::wps

BOOL APIENTRY WinShutdownSystem(HAB, HMQ hmq) {
    using namespace os2::wps;
    if (Refused())
        return FALSE;

    std::vector<RunningEntry> waiting = RunningPrograms();
    for (const RunningEntry& entry : waiting)
        RequestQuit(entry);
    std::vector<std::string> files;
    for (const RunningEntry& entry : ProgramsOfBootDrive(files)) {
        bool known = false;
        for (const RunningEntry& other : waiting)
            known = known || other.pid == entry.pid;
        if (!known) {
            kill(entry.pid, SIGTERM);
            waiting.push_back(entry);
        }
    }

    for (unsigned waited = 0;; waited += 50) {
        bool anyRunning = false;
        for (const RunningEntry& entry : waiting)
            anyRunning = anyRunning || IsRunning(entry);
        if (!anyRunning)
            break;
        if (waited >= waitLimit)
            return FALSE; // a program that does not end keeps its files
        DosSleep(50);
    }

    WaitUntilFree(files);

    // What a boot would show on its screen.
    for (const std::string& message : os2::boot::RunBootStep().messages)
        std::fprintf(stderr, "%s\n", message.c_str());

    // Last, the caller's own program, which cannot be waited for.
    if (!QuitThisProgram() && hmq != NULLHANDLE)
        WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    return TRUE;
}
