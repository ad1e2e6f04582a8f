// Registration of running programs (see running.h).
#include "running.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <os2.h>

#include "folderwatch.h"
#include "hostfile.h"

namespace os2::wps {
namespace {

// Keeps one record file for each registered process and lets other processes ask it to quit
// through a second file. Registration writes the record and runs a watcher thread, which answers a
// request by calling the quit routine. RunningPrograms() reads the records back and deletes those
// whose process has ended, judged by IsRunning() from /proc. The process id and start time in a
// record together identify a process, since ids are used again. The Registration members are
// shared by the calling threads and the watcher.
struct StreamCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

std::string RunningFolder() {
    // Drive 1 is A:, so the starting value 3 stands for C: and gives C:\OS2\SYSTEM\RUNNING.
    ULONG drive = 3;
    DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof(drive));
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\OS2\\SYSTEM\\RUNNING";
}

std::string EntryName(pid_t pid) {
    return RunningFolder() + "\\" + std::to_string(pid);
}
std::string QuitName(pid_t pid) {
    return EntryName(pid) + ".quit";
}

bool Exists(const std::string& name) {
    FILESTATUS3 status{};
    return DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof(status)) == NO_ERROR;
}

void MakeFolders() {
    std::string folder = RunningFolder();
    // The search starts at 3 to pass over "C:\"; each further backslash ends one parent, C:\OS2
    // and then C:\OS2\SYSTEM. Results are ignored because the folders usually exist already.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        DosCreateDir(folder.substr(0, at).c_str(), nullptr);
    DosCreateDir(folder.c_str(), nullptr);
}

// The registration of this process: its quit routine and the thread that watches for a
// quit request.
class Registration {
  public:
    static Registration& Instance() {
        static Registration instance;
        return instance;
    }

    // The watcher thread marks the process as registered. If the record cannot be opened no thread
    // starts, but the routine is kept for Quit() and a later call tries again.
    void Register(std::function<void()> onQuit) {
        std::lock_guard<std::mutex> lock(mutex_);
        onQuit_ = std::move(onQuit);
        if (watcher_.joinable())
            return;
        pid_ = getpid();
        MakeFolders();
        // Programs killed without unregistering leave their records; each start sweeps them.
        RunningPrograms();
        Stream out(DosOpenStream(EntryName(pid_).c_str(), "w"));
        if (!out)
            return;
        std::fprintf(out.get(), "%d %llu\n", static_cast<int>(pid_), ProcessStartTime(pid_));
        out.reset();
        // An earlier Unregister() leaves both the flag and the wake-up set, so they are reset
        // before the new thread can look at them.
        stop_ = false;
        wake_.Clear();
        watcher_ = std::thread([this] { Watch(); });
    }

    // Must not be called from the quit routine when the watcher runs it, as the thread would then
    // join itself.
    void Unregister() {
        std::thread watcher;
        {
            // The thread is moved out under the lock but joined without it: Quit() and Poll() take
            // the mutex on the watcher, and joining while holding it would deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!watcher_.joinable())
                return;
            stop_ = true;
            watcher = std::move(watcher_);
        }
        // Both signals are needed, since the watcher may be sleeping in Poll() on the condition or
        // in Watch() on the descriptor.
        stopped_.notify_all();
        wake_.Signal();
        watcher.join();
        DosDelete(EntryName(pid_).c_str());
        DosDelete(QuitName(pid_).c_str());
    }

    bool Quit() {
        std::function<void()> onQuit;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Copied so that the routine runs without the lock and may itself call Register().
            onQuit = onQuit_;
        }
        if (!onQuit)
            return false;
        onQuit();
        return true;
    }

    pid_t Pid() const { return pid_; }

    ~Registration() { Unregister(); }

  private:
    // A quit request is a file appearing in the folder: the kernel says so (inotify), and the
    // watcher sleeps until then. Without inotify it looks twice a second.
    void Watch() {
        WatchedFolder folder(RunningFolder(), wake_.Fd());
        if (!folder.Usable()) {
            Poll();
            return;
        }
        std::string quitName = std::to_string(pid_) + ".quit";
        // A request made before the watch began is found by looking once.
        auto outcome = WatchedFolder::Outcome::Appeared;
        while (!stop_ && outcome == WatchedFolder::Outcome::Appeared) {
            if (Exists(QuitName(pid_))) {
                // The request is deleted before it is answered, so one file leads to one call of
                // the quit routine.
                DosDelete(QuitName(pid_).c_str());
                Quit();
            }
            outcome = folder.WaitFor(quitName);
        }
        // If the folder vanishes, polling by name takes over; when woken by Unregister(), the
        // thread just ends.
        if (outcome == WatchedFolder::Outcome::FolderGone)
            Poll();
    }

    void Poll() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            // Released for the file work because Quit() takes the same mutex.
            lock.unlock();
            if (Exists(QuitName(pid_))) {
                DosDelete(QuitName(pid_).c_str());
                Quit();
            }
            lock.lock();
            stopped_.wait_for(lock, std::chrono::milliseconds(500),
                              [this] { return stop_.load(); });
        }
    }

    // Guards onQuit_ and watcher_. stop_ is set under it too, so that Poll() cannot miss the
    // change between its test and its sleep.
    std::mutex mutex_;
    std::function<void()> onQuit_;
    WakeUp wake_;
    std::thread watcher_;
    std::condition_variable stopped_;
    // Atomic because Watch() reads it without the mutex.
    std::atomic<bool> stop_{false};
    pid_t pid_ = 0;
};

} // namespace

unsigned long long ProcessStartTime(pid_t pid) {
    std::string text =
        dos::ReadHostFile("/proc/" + std::to_string(pid) + "/stat").value_or(std::string());
    // The command name in parentheses may hold blanks; the fields after it are plain.
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    const char* at = text.c_str() + close + 1;
    // The first field after the name is number 3, so 19 rounds skip fields 3 to 21 and leave the
    // pointer at field 22, the start time in clock ticks since boot. A text that is too short ends
    // at the terminator and gives 0.
    for (int index = 3; index < 22; ++index) {
        at += std::strspn(at, " \n");
        at += std::strcspn(at, " \n");
    }
    at += std::strspn(at, " \n");
    return *at ? std::strtoull(at, nullptr, 10) : 0;
}

void RegisterRunningProgram(std::function<void()> onQuit) {
    Registration::Instance().Register(std::move(onQuit));
}

void UnregisterRunningProgram() {
    Registration::Instance().Unregister();
}

bool QuitThisProgram() {
    return Registration::Instance().Quit();
}

namespace {

// The state letter of a process's or thread's stat file, 0 when there is none.
char StateOf(const std::string& statFile) {
    std::string text = dos::ReadHostFile(statFile).value_or(std::string());
    size_t close = text.rfind(')');
    // In "42 (my prog) S 1" the letter stands two places after the parenthesis.
    if (close == std::string::npos || close + 2 >= text.size())
        return 0;
    return text[close + 2];
}

} // namespace

bool IsRunning(const RunningEntry& entry) {
    std::string folder = "/proc/" + std::to_string(entry.pid);
    // A recorded start time of 0 means it was not known, and then the id alone has to do.
    if (entry.started != 0 && ProcessStartTime(entry.pid) != entry.started)
        return false;
    // The first thread of a program shows as ended while its other threads still run and
    // hold the program's file: the program has ended when every thread has.
    std::error_code error;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(folder + "/task", error)) {
        char state = StateOf(task.path().string() + "/stat");
        // Z is a zombie and X a dead thread; one thread in another state keeps the program
        // running.
        if (state != 0 && state != 'Z' && state != 'X')
            return true;
        any = any || state != 0;
    }
    // Either threads were seen and all had ended, or the task folder could not be listed. Only a
    // listing without one readable state goes on to the process's own stat file.
    if (any || error)
        return false;
    char state = StateOf(folder + "/stat");
    return state != 0 && state != 'Z' && state != 'X';
}

std::vector<RunningEntry> RunningPrograms() {
    std::vector<RunningEntry> entries;
    std::string folder = RunningFolder();
    std::string pattern = folder + "\\*";
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    APIRET rc = DosFindFirst(pattern.c_str(), &dir, FILE_NORMAL, &found, sizeof(found), &count,
                             FIL_STANDARD);
    bool opened = rc == NO_ERROR;
    // The names are gathered and the search closed first, so that the deletions below do not
    // change a folder that is still being listed.
    std::vector<std::string> names;
    while (rc == NO_ERROR && count == 1) {
        names.push_back(reinterpret_cast<const char*>(found.achName));
        count = 1;
        rc = DosFindNext(dir, &found, sizeof(found), &count);
    }
    if (opened)
        DosFindClose(dir);
    pid_t self = getpid();
    for (const std::string& name : names) {
        // Records are named with digits only, which passes over the "<pid>.quit" requests.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        Stream in(DosOpenStream((folder + "\\" + name).c_str(), "r"));
        int pid = 0;
        unsigned long long started = 0;
        // A record that cannot be read in full is skipped, not deleted: its program may have
        // created it and not yet written it.
        if (!in || std::fscanf(in.get(), "%d %llu", &pid, &started) != 2 || pid <= 0)
            continue;
        in.reset();
        RunningEntry entry{static_cast<pid_t>(pid), started};
        if (entry.pid == self)
            continue;
        if (!IsRunning(entry)) {
            DosDelete((folder + "\\" + name).c_str());
            DosDelete((folder + "\\" + name + ".quit").c_str());
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

// The file stays empty, as its presence is the whole message. True means the request was placed,
// not that the program has ended; IsRunning() tells that.
bool RequestQuit(const RunningEntry& entry) {
    Stream out(DosOpenStream(QuitName(entry.pid).c_str(), "w"));
    return out != nullptr;
}

} // namespace os2::wps
