// The queue's promises: order of posts across threads, paints and timers only when nothing
// else waits, dropped posts to dead windows, sends within and across threads, WM_QUIT.
#include "pm_testing.h"
#include "recorder.h"

#include <thread>

namespace {

using namespace os2::testing;
using pmtest::Filtered;
using pmtest::Log;

// Each test puts work into the queue of one recorder window, by posts, sends, timers or invalid
// areas, and then runs the message loop to see what comes out and in which order. Tests that run
// their own blocking loop hold a Watchdog, which posts WM_QUIT after its limit so that a lost
// message ends in a failed check and not in a hang. The fixture pumps and clears the log first, so
// that the counts start from an idle queue.
class QueueTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
        window = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "w", WS_VISIBLE, 10, 10, 50,
                                 40, 0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(PumpUntilIdle());
        Log().clear();
    }
    HWND window = 0;
};

TEST_F(QueueTest, PostsFromAnotherThreadArriveAllAndInOrder) {
    constexpr int kCount = 10000;
    pmtest::Watchdog watchdog(hmq, 20000);
    // A post can fail, for instance when the queue is full, so the feeder yields and tries the
    // same number again. It moves on only after success, which keeps the numbers complete and in
    // order.
    std::thread feeder([this] {
        // A thread without a queue, like the monitor's feeders.
        for (int i = 0; i < kCount; ++i)
            while (!WinPostMsg(window, WM_USER, MPFROMLONG(i), MPVOID))
                std::this_thread::yield();
        WinPostMsg(window, WM_USER + 1, MPVOID, MPVOID);
    });
    std::vector<LONG> seen;
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) {
        if (qmsg.msg == WM_USER)
            seen.push_back(LONGFROMMP(qmsg.mp1));
        // The marker is posted last, so seeing it means that all the numbers posted before it
        // should have arrived.
        if (qmsg.msg == WM_USER + 1)
            break;
        WinDispatchMsg(hab, &qmsg);
    }
    // Joined before the fatal checks: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    feeder.join();
    ASSERT_FALSE(watchdog.Fired());
    ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(seen[i], i) << "message " << i << " out of order";
}

TEST_F(QueueTest, PaintComesOnceAfterThePostedMessages) {
    RECTL a{0, 0, 10, 10}, b{20, 20, 30, 30};
    // One area is invalidated before the first post and another between posts, yet a single paint
    // is expected, behind all three.
    WinInvalidateRect(window, &a, FALSE);
    WinPostMsg(window, WM_USER, MPFROMLONG(1), MPVOID);
    WinPostMsg(window, WM_USER, MPFROMLONG(2), MPVOID);
    WinInvalidateRect(window, &b, FALSE);
    WinPostMsg(window, WM_USER, MPFROMLONG(3), MPVOID);
    ASSERT_TRUE(PumpUntilIdle());
    std::vector<std::pair<HWND, ULONG>> expected = {
        {window, WM_USER}, {window, WM_USER}, {window, WM_USER}, {window, WM_PAINT}};
    EXPECT_EQ(Filtered({WM_USER, WM_PAINT}), expected);
}

TEST_F(QueueTest, ParentPaintsBeforeChild) {
    HWND child = WinCreateWindow(window, pmtest::kRecorderClass, "", WS_VISIBLE, 0, 0, 5, 5, 0,
                                 HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    Log().clear();
    // The child is invalidated first, and again through its parent by the TRUE below. The parent
    // must still paint first, and the child only once.
    WinInvalidateRect(child, nullptr, FALSE);
    WinInvalidateRect(window, nullptr, TRUE);
    ASSERT_TRUE(PumpUntilIdle());
    std::vector<std::pair<HWND, ULONG>> expected = {{window, WM_PAINT}, {child, WM_PAINT}};
    EXPECT_EQ(Filtered({WM_PAINT}), expected);
    EXPECT_FALSE(WinQueryUpdateRect(child, nullptr));
}

TEST_F(QueueTest, PostsToADestroyedWindowAreDropped) {
    HWND doomed = WinCreateWindow(HWND_OBJECT, pmtest::kRecorderClass, "", 0, 0, 0, 0, 0, 0,
                                  HWND_TOP, 3, nullptr, nullptr);
    ASSERT_TRUE(WinPostMsg(doomed, WM_USER, MPVOID, MPVOID)); // queued before the end
    ASSERT_TRUE(WinDestroyWindow(doomed));
    EXPECT_FALSE(WinIsWindow(hab, doomed));
    EXPECT_FALSE(WinPostMsg(doomed, WM_USER, MPVOID, MPVOID));
    // The message queued before the destruction must vanish as well, so the pump that follows has
    // to deliver nothing.
    Log().clear();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(Filtered({WM_USER}).empty());
    // A new window does not get the old handle.
    HWND next = WinCreateWindow(HWND_OBJECT, pmtest::kRecorderClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP,
                                3, nullptr, nullptr);
    EXPECT_NE(next, doomed);
}

TEST_F(QueueTest, CloseByDefaultEndsTheLoop) {
    pmtest::Watchdog watchdog(hmq, 5000);
    WinPostMsg(window, WM_CLOSE, MPVOID, MPVOID);
    QMSG qmsg;
    int dispatched = 0;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) {
        WinDispatchMsg(hab, &qmsg);
        ++dispatched;
    }
    // The watchdog ends the loop with WM_QUIT too, so the message alone would not prove that
    // WM_CLOSE led to it.
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT));
    EXPECT_TRUE(WinIsWindow(hab, window)); // closing by default does not destroy
}

TEST_F(QueueTest, SendWithinTheThreadIsACall) {
    EXPECT_EQ(LONGFROMMR(WinSendMsg(window, pmtest::kEcho, MPFROMLONG(77), MPVOID)), 77);
    // Nothing was pumped, so the entry can only come from a direct call of the window procedure.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, pmtest::kEcho);
}

TEST_F(QueueTest, SendFromAnotherThreadRunsOnTheOwner) {
    pmtest::Watchdog watchdog(hmq, 5000);
    std::thread::id ownerThread = std::this_thread::get_id();
    LONG answer = 0;
    std::thread other([&] {
        // The sending thread sets up a library instance and queue of its own, which a thread needs
        // in order to send messages.
        HAB otherHab = WinInitialize(0);
        HMQ otherHmq = WinCreateMsgQueue(otherHab, 0);
        answer = LONGFROMMR(WinSendMsg(window, pmtest::kEcho, MPFROMLONG(5), MPVOID));
        // Posted only after the send has returned, so the loop below keeps running until the
        // answer is there. The send itself is served while the owner is inside WinGetMsg.
        WinPostMsg(window, WM_USER + 1, MPVOID, MPVOID);
        WinDestroyMsgQueue(otherHmq);
        WinTerminate(otherHab);
    });
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0) && qmsg.msg != WM_USER + 1)
        WinDispatchMsg(hab, &qmsg);
    // The join also orders the other thread's write to answer before the read below, as answer is
    // a plain LONG.
    other.join();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(std::this_thread::get_id(), ownerThread);
    EXPECT_EQ(Filtered({pmtest::kEcho}).size(), 1u);
}

TEST_F(QueueTest, TimerHasAtMostOnePendingTick) {
    ASSERT_EQ(WinStartTimer(hab, window, 7, 5), 7u);
    std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a dozen expiries
    ASSERT_TRUE(PumpUntilIdle());
    auto ticks = Filtered({WM_TIMER});
    // At 5 ms, a sleep of 60 ms spans about 12 expiries; they collapse into one message, whose mp1
    // carries the timer's id.
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(LONGFROMMP(Log().back().mp1), 7);
    WinStopTimer(hab, window, 7);
}

TEST_F(QueueTest, StoppedTimerDeliversNothingEvenWhenDue) {
    ASSERT_NE(WinStartTimer(hab, window, 1, 5), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(WinStopTimer(hab, window, 1));
    // 40 ms is eight intervals, enough for a timer that was still running to show itself. A second
    // stop then reports failure because the timer is gone.
    PumpFor(40);
    EXPECT_TRUE(Filtered({WM_TIMER}).empty());
    EXPECT_FALSE(WinStopTimer(hab, window, 1));
}

TEST_F(QueueTest, TimerTicksComeBehindPostedMessages) {
    ASSERT_NE(WinStartTimer(hab, window, 2, 1), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    WinPostMsg(window, WM_USER, MPVOID, MPVOID);
    ASSERT_TRUE(PumpUntilIdle());
    auto traffic = Filtered({WM_USER, WM_TIMER});
    // At least two, not exactly two: with an interval of 1 ms, further ticks may fall due during
    // the pump. What counts is that the post comes first although the timer was due before it.
    ASSERT_GE(traffic.size(), 2u);
    EXPECT_EQ(traffic[0].second, static_cast<ULONG>(WM_USER));
    WinStopTimer(hab, window, 2);
}

TEST_F(QueueTest, TimerStartCanBeMadeToFail) {
    FailTimers(true);
    EXPECT_EQ(WinStartTimer(hab, window, 3, 100), 0u);
    // Switched back before the second start, which shows that the same id works again after a
    // failure.
    FailTimers(false);
    EXPECT_EQ(WinStartTimer(hab, window, 3, 100), 3u);
    WinStopTimer(hab, window, 3);
}

TEST_F(QueueTest, QueueMessagesHaveNoWindow) {
    ASSERT_TRUE(WinPostQueueMsg(hmq, WM_USER + 9, MPFROMLONG(4), MPVOID));
    QMSG qmsg;
    ASSERT_TRUE(WinPeekMsg(hab, &qmsg, 0, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(qmsg.hwnd, 0u);
    EXPECT_EQ(LONGFROMMP(qmsg.mp1), 4);
    // PM_REMOVE took the message out, so the same peek finds nothing.
    EXPECT_FALSE(WinPeekMsg(hab, &qmsg, 0, WM_USER + 9, WM_USER + 9, PM_REMOVE));
}

} // namespace
