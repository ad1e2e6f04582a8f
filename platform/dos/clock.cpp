// The system's clock: the host's, or the virtual one that tests step.
#include "clock.h"

#include <errno.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "hooks.h"
#include "internal.h"

namespace os2::dos {
namespace {

using namespace std::chrono;

// A thread asleep on the virtual clock, on its own stack while it sleeps.
struct Sleeper {
    SteadyClock::time_point deadline;
    bool released = false; // the time reached it, and the step counts the thread as running
};

// A woken thread waits here at the safety limit at most before the step goes on without it.
constexpr auto kSettleLimit = seconds(10);

struct ClockState {
    std::mutex lock;
    std::condition_variable moved;   // sleepers look at their deadline again
    std::condition_variable settled; // the keeper looks at `running` again
    bool isVirtual = false;
    // isVirtual, for the readers of the host's clock, which then need not take the lock that
    // the sleepers and the keeper of the virtual clock share.
    std::atomic<bool> virtualNow{false};
    unsigned epoch = 0; // counts the switches between real and virtual time
    std::thread::id keeper;
    SteadyClock::time_point now;
    system_clock::time_point dateTime;
    std::list<Sleeper*> sleepers;
    int running = 0; // woken or started threads that have not slept, yielded or ended since
    std::function<void()> listener;
};

ClockState& State() {
    static Immortal<ClockState> state;
    return *state;
}

// The epoch in which this thread was counted as running, while it is; it settles its debt
// when it sleeps, yields or ends.
struct RunningDebt {
    bool owes = false;
    unsigned epoch = 0;
    ~RunningDebt();
};

thread_local RunningDebt debt;

void SettleLocked(ClockState& clock) {
    if (!debt.owes)
        return;
    debt.owes = false;
    if (clock.isVirtual && debt.epoch == clock.epoch && --clock.running == 0)
        clock.settled.notify_all();
}

RunningDebt::~RunningDebt() {
    if (!owes)
        return;
    auto& clock = State();
    std::lock_guard guard(clock.lock);
    SettleLocked(clock);
}

// A sleep on the host's clock ends on the first tick of the layer's clock at or after its
// length. Threads whose sleeps end within one tick of each other wake together, once, and what
// they post reaches its queue in one go rather than in as many wake-ups of its thread.
void SleepOnHostClock(milliseconds duration) {
    if (duration.count() <= 0) {
        std::this_thread::yield();
        return;
    }
    auto since = (SteadyClock::now() + duration).time_since_epoch();
    auto until = ceil<ClockTick>(since);
    timespec at{};
    at.tv_sec = static_cast<time_t>(duration_cast<seconds>(until).count());
    at.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(until % seconds(1)).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

void TellListener(std::unique_lock<std::mutex>& guard) {
    auto listener = State().listener;
    guard.unlock();
    if (listener)
        listener();
    guard.lock();
}

bool WaitSettledLocked(ClockState& clock, std::unique_lock<std::mutex>& guard) {
    return clock.settled.wait_for(guard, kSettleLimit,
                                  [&] { return !clock.isVirtual || clock.running == 0; });
}

void StartVirtualLocked(ClockState& clock) {
    if (clock.isVirtual)
        return;
    clock.isVirtual = true;
    clock.virtualNow = true;
    ++clock.epoch;
    clock.keeper = std::this_thread::get_id();
    clock.now = SteadyClock::now();
    clock.dateTime = system_clock::now();
    clock.running = 0;
}

} // namespace

SteadyClock::time_point ClockNow() {
    auto& clock = State();
    if (!clock.virtualNow)
        return SteadyClock::now();
    std::lock_guard guard(clock.lock);
    return clock.isVirtual ? clock.now : SteadyClock::now();
}

system_clock::time_point DateTimeNow() {
    auto& clock = State();
    if (!clock.virtualNow)
        return system_clock::now();
    std::lock_guard guard(clock.lock);
    return clock.isVirtual ? clock.dateTime : system_clock::now();
}

bool KeepsVirtualTime() {
    auto& clock = State();
    if (!clock.virtualNow)
        return false;
    std::lock_guard guard(clock.lock);
    return clock.isVirtual && clock.keeper == std::this_thread::get_id();
}

void SleepOnClock(milliseconds duration) {
    auto& clock = State();
    if (!clock.virtualNow && !debt.owes) {
        SleepOnHostClock(duration);
        return;
    }
    std::unique_lock guard(clock.lock);
    SettleLocked(clock);
    if (!clock.isVirtual || duration.count() <= 0) {
        guard.unlock();
        SleepOnHostClock(duration);
        return;
    }
    if (clock.keeper == std::this_thread::get_id()) {
        guard.unlock();
        AdvanceClock(duration);
        return;
    }
    Sleeper me{clock.now + duration};
    unsigned epoch = clock.epoch;
    auto at = clock.sleepers.insert(clock.sleepers.end(), &me);
    clock.moved.wait(guard, [&] { return me.released || clock.epoch != epoch; });
    clock.sleepers.erase(at);
    if (me.released && clock.epoch == epoch) {
        debt.owes = true;
        debt.epoch = epoch;
    }
}

bool AdvanceClock(milliseconds duration) {
    auto& clock = State();
    std::unique_lock guard(clock.lock);
    if (!clock.isVirtual)
        return false;
    SettleLocked(clock); // the thread that steps is not one to wait for
    bool inTime = true;
    auto target = clock.now + duration;
    for (;;) {
        inTime = WaitSettledLocked(clock, guard) && inTime;
        if (!clock.isVirtual)
            return inTime;
        auto next = target;
        for (const Sleeper* s : clock.sleepers)
            if (!s->released)
                next = std::min(next, s->deadline);
        if (next > clock.now) {
            clock.dateTime += next - clock.now;
            clock.now = next;
        }
        for (Sleeper* s : clock.sleepers)
            if (!s->released && s->deadline <= clock.now) {
                s->released = true;
                ++clock.running;
            }
        clock.moved.notify_all();
        TellListener(guard);
        if (clock.now >= target)
            return WaitSettledLocked(clock, guard) && inTime;
    }
}

void SetClockStepListener(std::function<void()> listener) {
    auto& clock = State();
    std::lock_guard guard(clock.lock);
    clock.listener = std::move(listener);
}

void EnlistStartedThread() {
    auto& clock = State();
    std::lock_guard guard(clock.lock);
    if (!clock.isVirtual)
        return;
    ++clock.running;
    debt.owes = true;
    debt.epoch = clock.epoch;
}

void UseVirtualClock() {
    auto& clock = State();
    std::lock_guard guard(clock.lock);
    StartVirtualLocked(clock);
}

void SetClock(const DATETIME& now) {
    struct tm local {};
    local.tm_hour = now.hours;
    local.tm_min = now.minutes;
    local.tm_sec = now.seconds;
    local.tm_mday = now.day ? now.day : 1;
    local.tm_mon = now.month ? now.month - 1 : 0;
    local.tm_year = (now.year ? now.year : 2000) - 1900;
    local.tm_isdst = -1;
    time_t seconds = mktime(&local);
    auto& clock = State();
    std::lock_guard guard(clock.lock);
    StartVirtualLocked(clock);
    clock.dateTime = system_clock::from_time_t(seconds) + milliseconds(now.hundredths * 10);
}

void StepClock(LONG milliseconds) {
    {
        auto& clock = State();
        std::lock_guard guard(clock.lock);
        StartVirtualLocked(clock);
        if (milliseconds < 0) {
            clock.dateTime += std::chrono::milliseconds(milliseconds);
            return;
        }
    }
    AdvanceClock(std::chrono::milliseconds(milliseconds));
}

void UseRealClock() {
    auto& clock = State();
    std::unique_lock guard(clock.lock);
    if (!clock.isVirtual)
        return;
    clock.isVirtual = false;
    clock.virtualNow = false;
    ++clock.epoch;
    clock.running = 0;
    clock.moved.notify_all();
    clock.settled.notify_all();
    TellListener(guard);
}

} // namespace os2::dos
