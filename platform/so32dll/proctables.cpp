#include "proctables.h"

#include <fcntl.h>
#include <unistd.h>

namespace so32 {
namespace {

constexpr size_t kFirstSize = 16384;
constexpr size_t kMaxSize = 4 << 20;

} // namespace

bool ProcTable::Refresh(std::chrono::milliseconds shareFor) {
    auto now = std::chrono::steady_clock::now();
    if (have_ && now - readAt_ < shareFor)
        return false;
    have_ = Read();
    readAt_ = now;
    if (!have_)
        text_.clear();
    return true;
}

bool ProcTable::Read() {
    if (fd_ < 0)
        fd_ = ::open(path_, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (text_.capacity() < kFirstSize)
        text_.reserve(kFirstSize);
    size_t used = 0;
    for (;;) {
        if (used == text_.capacity()) {
            if (used >= kMaxSize)
                break;
            text_.reserve(used * 2);
        }
        text_.resize(text_.capacity());
        ssize_t got =
            ::pread(fd_, text_.data() + used, text_.size() - used, static_cast<off_t>(used));
        if (got < 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        used += static_cast<size_t>(got);
        if (got == 0 || (whole_ && used < text_.size()))
            break;
    }
    text_.resize(used);
    return used > 0;
}

} // namespace so32
