#include "hostfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace os2::dos {
namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside `path` that no other writer, in this process or another, picks at once.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".new-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(now.tv_nsec);
}

} // namespace

std::optional<std::string> ReadHostFile(const std::string& path, size_t limit) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    while (text.size() < limit) {
        ssize_t got = ::read(file.fd, chunk, std::min(sizeof chunk, limit - text.size()));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

bool WriteHostFile(const std::string& path, std::string_view text) {
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (file.fd < 0 || !WriteAll(file.fd, text))
        return false;
    int fd = file.fd;
    file.fd = -1;
    return ::close(fd) == 0;
}

std::string LinkTarget(const std::string& path) {
    std::string at = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char target[PATH_MAX];
        ssize_t length = ::readlink(at.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return at;
        std::string next(target, static_cast<size_t>(length));
        at = next.front() == '/' ? next : FolderOf(at) + "/" + next;
    }
    return at;
}

bool ReplaceHostFile(const std::string& path, std::string_view text, mode_t mode) {
    std::string target = LinkTarget(path);
    struct stat existing {};
    bool present = ::stat(target.c_str(), &existing) == 0;
    if (present && !S_ISREG(existing.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::string temporary = TemporaryName(target);
    Descriptor file{
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)};
    if (file.fd < 0)
        return false;
    bool written = WriteAll(file.fd, text) &&
                   (!present || ::fchmod(file.fd, existing.st_mode & 07755) == 0) &&
                   ::fsync(file.fd) == 0;
    int error = errno;
    int fd = file.fd;
    file.fd = -1;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), target.c_str()) == 0) {
        Descriptor folder{::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (folder.fd >= 0)
            ::fsync(folder.fd);
        return true;
    }
    error = written ? errno : error;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

mode_t CurrentUmask() {
    // Setting it to read it would widen, for a moment, what other threads create.
    std::optional<std::string> status = ReadHostFile("/proc/self/status");
    size_t at = status ? status->find("\nUmask:") : std::string::npos;
    if (at == std::string::npos)
        return 022;
    return static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8));
}

bool MakeHostFolders(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string above = FolderOf(folder);
    if (above != folder && !MakeHostFolders(above))
        return false;
    if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST)
        return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

} // namespace os2::dos
