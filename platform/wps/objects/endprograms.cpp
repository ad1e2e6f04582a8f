// Ending the system's programs (see endprograms.h).
#include "endprograms.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <os2.h>

#include "system.h"

namespace os2::wps {
namespace {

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

EndedPrograms EndSystemPrograms(unsigned waitLimit) {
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

    EndedPrograms result;
    for (unsigned waited = 0;; waited += 50) {
        result.stillRunning.clear();
        for (const RunningEntry& entry : waiting)
            if (IsRunning(entry))
                result.stillRunning.push_back(entry);
        if (result.stillRunning.empty() || waited >= waitLimit)
            break;
        DosSleep(50);
    }
    result.ended = static_cast<int>(waiting.size() - result.stillRunning.size());
    if (result.stillRunning.empty())
        WaitUntilFree(files);
    return result;
}

} // namespace os2::wps
