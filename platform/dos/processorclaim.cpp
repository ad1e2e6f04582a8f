// Processor claims for idle-time counters (os2hostcpu.h): one abstract socket name per
// processor, bound by the counter that counts there.
#include "os2hostcpu.h"

#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <utility>

namespace os2::host {
namespace {

// Binds the processor's name; -1 when someone holds it already.
int BindName(int processor) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The leading zero byte puts the name in the abstract namespace: no file, no owner.
    int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                               "os2-idle-counter/cpu%d", processor);
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProcessorClaim ProcessorClaim::FirstFree() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    // A thread's affinity reaches the first 64 processors (MPAFFINITY).
    for (int processor = 0; processor < 64; ++processor) {
        if (!CPU_ISSET(processor, &allowed))
            continue;
        int fd = BindName(processor);
        if (fd >= 0)
            return {fd, processor};
    }
    return {};
}

ProcessorClaim::ProcessorClaim(ProcessorClaim&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), processor_(std::exchange(other.processor_, -1)) {}

ProcessorClaim& ProcessorClaim::operator=(ProcessorClaim&& other) noexcept {
    if (this != &other) {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = std::exchange(other.socket_, -1);
        processor_ = std::exchange(other.processor_, -1);
    }
    return *this;
}

ProcessorClaim::~ProcessorClaim() {
    if (socket_ >= 0)
        ::close(socket_);
}

} // namespace os2::host
