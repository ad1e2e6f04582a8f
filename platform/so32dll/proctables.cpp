#include "proctables.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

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
        used_ = 0;
    return true;
}

bool ProcTable::Read() {
    if (fd_ < 0)
        fd_ = ::open(path_, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (!room_)
        Grow(kFirstSize, 0);
    size_t used = 0;
    for (;;) {
        ssize_t got = ::pread(fd_, room_.get() + used, roomSize_ - used, static_cast<off_t>(used));
        if (got < 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        used += static_cast<size_t>(got);
        if (used < roomSize_) {
            if (got == 0 || whole_)
                break;
            continue;
        }
        if (roomSize_ >= kMaxSize)
            break;
        // A file made in one piece is read again from its start into the larger room: a read
        // at an offset makes its text anew, and the pieces would be of two moments.
        if (whole_)
            used = 0;
        Grow(roomSize_ * 2, used);
    }
    used_ = used;
    return used > 0;
}

void ProcTable::Grow(size_t size, size_t keep) {
    auto room = std::make_unique_for_overwrite<char[]>(size);
    std::copy_n(room_.get(), keep, room.get());
    room_ = std::move(room);
    roomSize_ = size;
}

} // namespace so32
