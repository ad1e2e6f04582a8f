// Registration of running programs (see running.h).
#include "running.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <os2.h>

#include "folderwatch.h"
#include "hostfile.h"
#include "system.h"

namespace os2::wps {
namespace {

// Records of one system under the runtime folder are told apart by the system's folder.
std::string SystemKey() {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : dos::SystemRoot().string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}

// The runtime folder is the user's alone (0700, theirs) by its definition; one that is not
// is not used.
std::optional<std::string> RuntimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!dir || dir[0] != '/' || ::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return std::nullopt;
    return std::string(dir);
}

std::string EntryName(const std::string& folder, pid_t pid) {
    return folder + "/" + std::to_string(pid);
}
std::string QuitName(const std::string& folder, pid_t pid) {
    return EntryName(folder, pid) + ".quit";
}

// The folder and those above it that are missing; another user reads nothing of what runs.
void MakeFolders(const std::string& folder) {
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        ::mkdir(folder.substr(0, at).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
}

// The registration of this process: its quit routine and the thread that watches for a
// quit request.
class Registration {
  public:
    static Registration& Instance() {
        static Registration instance;
        return instance;
    }

    void Register(std::function<void()> onQuit) {
        std::lock_guard<std::mutex> lock(mutex_);
        onQuit_ = std::move(onQuit);
        if (watcher_.joinable())
            return;
        pid_ = getpid();
        folder_ = RunningRecordsFolder();
        if (folder_.empty())
            return;
        MakeFolders(folder_);
        // Programs killed without unregistering leave their records; each start sweeps them.
        RunningPrograms();
        std::string record =
            std::to_string(pid_) + " " + std::to_string(ProcessStartTime(pid_)) + "\n";
        // The last program of the system to end takes the folder away; one ending just now
        // may have taken it between the two steps.
        if (!dos::WriteHostFile(EntryName(folder_, pid_), record)) {
            MakeFolders(folder_);
            if (!dos::WriteHostFile(EntryName(folder_, pid_), record))
                return;
        }
        stop_ = false;
        wake_.Clear();
        watcher_ = std::thread([this] { Watch(); });
    }

    void Unregister() {
        std::thread watcher;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!watcher_.joinable())
                return;
            stop_ = true;
            watcher = std::move(watcher_);
        }
        stopped_.notify_all();
        wake_.Signal();
        watcher.join();
        ::unlink(EntryName(folder_, pid_).c_str());
        ::unlink(QuitName(folder_, pid_).c_str());
        ::rmdir(folder_.c_str()); // only when it is empty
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
        WatchedFolder folder(folder_, wake_.Fd());
        if (!folder.Usable()) {
            Poll();
            return;
        }
        std::string quitName = std::to_string(pid_) + ".quit";
        // A request made before the watch began is found by looking once.
        auto outcome = WatchedFolder::Outcome::Appeared;
        while (!stop_ && outcome == WatchedFolder::Outcome::Appeared) {
            if (TakeQuitRequest())
                Quit();
            outcome = folder.WaitFor(quitName);
        }
        if (outcome == WatchedFolder::Outcome::FolderGone)
            Poll();
    }

    void Poll() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            lock.unlock();
            if (TakeQuitRequest())
                Quit();
            lock.lock();
            stopped_.wait_for(lock, std::chrono::milliseconds(500),
                              [this] { return stop_.load(); });
        }
    }

    bool TakeQuitRequest() const { return ::unlink(QuitName(folder_, pid_).c_str()) == 0; }

    std::mutex mutex_;
    std::string folder_;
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

std::string RunningRecordsFolder() {
    if (std::optional<std::string> runtime = RuntimeFolder())
        return *runtime + "/tavrelon/running-" + SystemKey();
    ULONG drive = 3;
    DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof(drive));
    std::string folder =
        std::string(1, static_cast<char>('A' + drive - 1)) + ":\\OS2\\SYSTEM\\RUNNING";
    std::optional<dos::HostName> host = dos::ToHostPath(folder);
    return host ? host->path.string() : std::string();
}

std::vector<RunningEntry> RunningPrograms() {
    std::vector<RunningEntry> entries;
    std::string folder = RunningRecordsFolder();
    pid_t self = getpid();
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        std::string name = file.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string text = dos::ReadHostFile(file.path().string(), 64).value_or(std::string());
        int pid = 0;
        unsigned long long started = 0;
        if (std::sscanf(text.c_str(), "%d %llu", &pid, &started) != 2 || pid <= 0)
            continue;
        RunningEntry entry{static_cast<pid_t>(pid), started};
        if (entry.pid == self)
            continue;
        if (!IsRunning(entry)) {
            ::unlink(file.path().c_str());
            ::unlink((file.path().string() + ".quit").c_str());
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

bool RequestQuit(const RunningEntry& entry) {
    std::string folder = RunningRecordsFolder();
    return !folder.empty() && dos::WriteHostFile(QuitName(folder, entry.pid), "");
}

} // namespace os2::wps
