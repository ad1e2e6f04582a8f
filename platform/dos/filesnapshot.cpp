#include "filesnapshot.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace os2::dos {
namespace {

constexpr time_t kSettledSeconds = 2;

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool Settled(const struct stat& st) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return st.st_mtim.tv_sec + kSettledSeconds <= now.tv_sec;
}

} // namespace

void FileSnapshot::Forget() {
    std::lock_guard guard(lock_);
    valid_ = false;
    text_.clear();
}

void FileSnapshot::Refresh(const std::string& path) {
    struct stat st {};
    bool present = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!present) {
        // A missing file reads as empty until it appears, which the next stat sees.
        valid_ = false;
        text_.clear();
        return;
    }
    if (valid_ && path == path_ && SameFile(st, stamp_))
        return;
    valid_ = false;
    text_.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        text_.reserve(static_cast<size_t>(st.st_size));
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        text_.append(chunk, static_cast<size_t>(got));
    ::close(fd);
    // What was read belongs to the stamp taken before the read, on the same open file.
    if (Settled(st)) {
        valid_ = true;
        path_ = path;
        stamp_ = st;
    }
}

} // namespace os2::dos
