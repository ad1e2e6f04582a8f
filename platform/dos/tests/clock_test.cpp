// The virtual clock: threads asleep on it wake in deadline order as a test steps it, each
// running up to its next sleep before the time moves on; the keeper's own sleeps are time
// passing; the real clock back releases every sleeper. On the host's clock a sleep ends on a
// tick of the clock.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "system_fixture.h"

namespace {

ULONG MsCount() {
    ULONG ms = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
    return ms;
}

// A thread that notes the time, then sleeps its period, `rounds` times, and says when it ends.
struct Ticker {
    std::string name;
    ULONG period = 0;
    int rounds = 0;
    std::mutex* lock = nullptr;
    std::vector<std::string>* log = nullptr;
    ULONG start = 0;
    std::atomic<bool> ended{false};
};

void APIENTRY TickerThread(uintptr_t arg) {
    auto* ticker = reinterpret_cast<Ticker*>(arg);
    for (int round = 0; round < ticker->rounds; ++round) {
        {
            std::lock_guard hold(*ticker->lock);
            ticker->log->push_back(ticker->name + std::to_string(MsCount() - ticker->start));
        }
        DosSleep(ticker->period);
    }
    ticker->ended = true;
}

class VirtualClock : public os2::testing::SystemTest {
  protected:
    void SetUp() override {
        os2::testing::UseVirtualClock();
        start = MsCount();
    }
    void Start(Ticker& ticker, const std::string& name, ULONG period, int rounds) {
        ticker.name = name;
        ticker.period = period;
        ticker.rounds = rounds;
        ticker.lock = &lock;
        ticker.log = &log;
        ticker.start = start;
        TID tid = 0;
        ASSERT_EQ(
            DosCreateThread(&tid, TickerThread, reinterpret_cast<uintptr_t>(&ticker), 0, 16384),
            NO_ERROR);
    }
    std::vector<std::string> Log() {
        std::lock_guard hold(lock);
        return log;
    }

    ULONG start = 0;
    std::mutex lock;
    std::vector<std::string> log;
};

TEST_F(VirtualClock, SleepersWakeInDeadlineOrderAndRunUpToTheirNextSleep) {
    Ticker fast, slow;
    Start(fast, "a", 300, 6);
    Start(slow, "b", 500, 3);
    os2::testing::StepClock(0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a0", "b0"}));
    os2::testing::StepClock(299);
    EXPECT_EQ(Log().size(), 2u) << "a deadline not yet reached wakes nobody";
    os2::testing::StepClock(1101);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a0", "b0", "a300", "b500", "a600", "a900", "b1000",
                                               "a1200"}));
    EXPECT_FALSE(slow.ended);
    os2::testing::StepClock(100); // b's third sleep ends at 1500, and so does b
    EXPECT_TRUE(slow.ended);
    EXPECT_EQ(MsCount() - start, 1500u);
    os2::testing::UseRealClock();
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fast.ended && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_TRUE(fast.ended) << "the real clock back cuts its last sleep short";
}

TEST_F(VirtualClock, TheKeepersSleepIsTimePassingForEveryClock) {
    DATETIME before{}, after{};
    DosGetDateTime(&before);
    Ticker ticker;
    Start(ticker, "t", 1000, 3);
    auto real = std::chrono::steady_clock::now();
    DosSleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - real, std::chrono::seconds(5));
    EXPECT_TRUE(ticker.ended);
    EXPECT_EQ(Log(), (std::vector<std::string>{"t0", "t1000", "t2000"}));
    EXPECT_EQ(MsCount() - start, 60000u);
    DosGetDateTime(&after);
    int minutes = (after.hours * 60 + after.minutes) - (before.hours * 60 + before.minutes);
    EXPECT_EQ((minutes + 1440) % 1440, 1);
    EXPECT_EQ(after.seconds, before.seconds);
    EXPECT_EQ(after.hundredths, before.hundredths);
}

using HostClock = os2::testing::SystemTest;

TEST_F(HostClock, ASleepEndsOnTheFirstTickAtOrAfterItsLength) {
    using namespace std::chrono;
    // A plain sleep of that length would wake before the tick in almost every one of these.
    for (ULONG ms : {1u, 7u, 25u, 33u, 110u}) {
        auto start = steady_clock::now();
        DosSleep(ms);
        auto woke = steady_clock::now();
        auto tick = ceil<duration<long long, std::centi>>(start + milliseconds(ms));
        EXPECT_GE(woke, tick) << "DosSleep(" << ms << ")";
    }
}

} // namespace
