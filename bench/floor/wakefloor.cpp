// The floor of the monitor's cost: a program that only wakes as the monitor must, and does
// nothing else. Five threads sleep to absolute times every 2010 ms on 10 ms ticks, as the
// feeders do, and each writes an eventfd that a sixth thread polls, as the window thread
// waits. bench/peers.sh runs it beside the monitor and states the monitor as a ratio to it.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <thread>

namespace {

constexpr long kPeriodMs = 2010;
constexpr int kFeeders = 5;

void Feeder(int fd, int index) {
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    // Started a little apart, as the feeders' first periods are.
    long ms = next.tv_nsec / 1000000 / 10 * 10 + 10 * (index + 1);
    next.tv_nsec = 0;
    for (;;) {
        ms += kPeriodMs;
        timespec at{next.tv_sec + ms / 1000, (ms % 1000) * 1000000};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
        }
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
    }
}

} // namespace

int main() {
    const int fd = eventfd(0, EFD_CLOEXEC);
    if (fd < 0)
        return 1;
    std::array<std::thread, kFeeders> feeders;
    for (int i = 0; i < kFeeders; ++i)
        feeders[i] = std::thread(Feeder, fd, i);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) > 0) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
        }
    }
}
