// Windows of several threads: two PM threads painting, invalidating, creating and destroying at
// once, start-up on two threads together, and a worker without a queue that invalidates windows
// of a thread that paints them, posts to them and may change nothing else of them.
#include "pm_testing.h"
#include "recorder.h"

#include <atomic>
#include <thread>

namespace {

using namespace os2::testing;

// Runs the window manager from several threads at once and checks that a window's procedure runs
// on the thread whose queue it has. PainterProc serves the painter windows and keeps two atomic
// counters, one of paints and one of calls on the wrong thread, which it finds by comparing the
// window's queue with a thread-local one. PaintRound takes a top level and its child through a
// whole life on whichever thread calls it, so two threads can run it side by side. The fixture
// sets the counters to zero and registers the class; the start-up test does without it, because
// its own threads must start and end the window manager.
constexpr const char* kPainterClass = "Painter";
std::atomic<int> paints{0};
std::atomic<int> strayCalls{0}; // a procedure called on a thread that is not its window's
// One copy per thread. It must be set before the thread makes a painter, or PainterProc counts
// that window's messages as stray.
thread_local HMQ ownQueue = 0;

HMQ StartQueue(HAB hab) {
    ownQueue = WinCreateMsgQueue(hab, 0);
    return ownQueue;
}

MRESULT EXPENTRY PainterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (WinQueryWindowULong(hwnd, QWL_HMQ) != ownQueue)
        ++strayCalls;
    if (msg == WM_PAINT) {
        RECTL r;
        // The begin and end pair is what empties the update region. Without it WM_PAINT would keep
        // coming and the message loop in PaintRound would not end.
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_BLUE);
        WinEndPaint(hps);
        ++paints;
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND MakePainter(HWND parent, LONG x, LONG y) {
    return WinCreateWindow(parent, kPainterClass, "", WS_VISIBLE | WS_CLIPCHILDREN, x, y, 60, 40, 0,
                           HWND_TOP, 1, nullptr, nullptr);
}

// One round of a PM thread's life with windows: make a top level (a standard frame every other
// round) and a child, draw with a space of its own and by paints, and destroy them again.
bool PaintRound(HAB hab, int round) {
    HWND top = 0, child = 0;
    // Odd rounds make a frame whose client is the painter, returned in child; even rounds make
    // both windows painters.
    if (round % 2) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
        top = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kPainterClass, "Round", 0, 0, 0,
                                 &child);
        // The frame was created without a size or position. The x repeats after 20 rounds: round
        // 23 puts it at 30.
        WinSetWindowPos(top, HWND_TOP, 10 * (round % 20), 300, 160, 120,
                        SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    } else {
        top = MakePainter(HWND_DESKTOP, 10 * (round % 20), 300);
        child = MakePainter(top, 5, 5);
    }
    if (!top || !child)
        return false;
    HPS hps = WinGetPS(top);
    RECTL r{0, 0, 30, 20};
    bool drawn = hps && WinFillRect(hps, &r, CLR_RED) && WinReleasePS(hps);
    WinInvalidateRect(top, nullptr, TRUE);
    QMSG m;
    // A WM_PAINT is due as long as a region is invalid, so an empty queue here also means that the
    // painting is done.
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab, &m);
    bool clean = !WinQueryUpdateRect(top, nullptr) && !WinQueryUpdateRect(child, nullptr);
    // The child is not destroyed by name: it has to go with its top level.
    return drawn && clean && WinDestroyWindow(top) && !WinIsWindow(hab, child);
}

class ThreadsTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        // The base set-up has made the queue of the test's own thread, so this can only follow it.
        ownQueue = hmq;
        ASSERT_TRUE(WinRegisterClass(hab, kPainterClass, PainterProc, 0, 4));
        paints = 0;
        strayCalls = 0;
    }
};

TEST_F(ThreadsTest, TwoThreadsPaintCreateAndDestroyTheirWindowsAtOnce) {
    constexpr int kRounds = 60;
    std::atomic<int> otherGood{0};
    std::thread other([&] {
        HAB ab = WinInitialize(0);
        HMQ mq = StartQueue(ab);
        for (int i = 0; i < kRounds; ++i)
            otherGood += PaintRound(ab, i);
        WinDestroyMsgQueue(mq);
        WinTerminate(ab);
    });
    int good = 0;
    for (int i = 0; i < kRounds; ++i)
        good += PaintRound(hab, i);
    other.join();
    EXPECT_EQ(good, kRounds);
    EXPECT_EQ(otherGood.load(), kRounds);
    // For each thread, 30 even rounds give two painters and 30 odd rounds one, so 90 paints; two
    // threads make 180. More are allowed, since a window may be painted more than once.
    EXPECT_GE(paints.load(), 2 * 3 * kRounds / 2); // every painter: two a round, one in a frame
    EXPECT_EQ(strayCalls.load(), 0);
}

TEST(ThreadsStartTest, TwoThreadsStartAndEndTheWindowManagerTogether) {
    TempSystemRoot system;
    UseHeadless(640, 480);
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::atomic<int> ready{0};
        HAB habs[2] = {0, 0};
        // Each thread writes only its own element, and the test reads them after both joins, so
        // plain arrays will do.
        bool windows[2] = {false, false};
        auto run = [&](int k) {
            // Both threads count themselves in and spin until the other has too, so that their
            // WinInitialize calls fall as close together as possible.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            habs[k] = WinInitialize(0);
            HMQ mq = WinCreateMsgQueue(habs[k], 0);
            HWND w = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 50, 50, 0,
                                     HWND_TOP, 1, nullptr, nullptr);
            windows[k] = w && Headless() != nullptr;
            WinDestroyWindow(w);
            WinDestroyMsgQueue(mq);
            WinTerminate(habs[k]);
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        EXPECT_NE(habs[0], 0u);
        EXPECT_NE(habs[1], 0u);
        EXPECT_NE(habs[0], habs[1]);
        EXPECT_TRUE(windows[0] && windows[1]);
    }
    EXPECT_FALSE(Headless() != nullptr); // the last WinTerminate closed the display
}

TEST_F(ThreadsTest, WorkerWithoutQueueInvalidatesWhileTheOwnerPaints) {
    HWND top = MakePainter(HWND_DESKTOP, 0, 0);
    HWND child = MakePainter(top, 10, 10);
    ASSERT_TRUE(PumpUntilIdle());
    std::atomic<bool> done{false};
    std::thread worker([&] {
        RECTL r{0, 0, 30, 20};
        for (int i = 0; i < 2000; ++i) {
            // The three remainders mix window, area and children: i = 4 gives the child's
            // rectangle alone, i = 15 the whole top level with its children.
            WinInvalidateRect(i % 2 ? top : child, i % 3 ? &r : nullptr, i % 5 == 0);
            if (i % 100 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    while (!done)
        PumpUntilIdle();
    worker.join();
    // The worker may have invalidated after the last pump of the loop, so one more is needed
    // before the regions can be expected empty.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(WinQueryUpdateRect(top, nullptr));
    EXPECT_FALSE(WinQueryUpdateRect(child, nullptr));

    // An invalidation from the worker wakes an owner that waits for messages.
    paints = 0;
    std::thread late([&] {
        // Gives the owner time to be waiting in WinGetMsg before the invalidation comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        WinInvalidateRect(child, nullptr, FALSE);
    });
    pmtest::Watchdog dog(hmq, 5000);
    QMSG m;
    ASSERT_TRUE(WinGetMsg(hab, &m, 0, 0, 0));
    late.join();
    EXPECT_EQ(m.msg, static_cast<ULONG>(WM_PAINT));
    EXPECT_EQ(m.hwnd, child);
    WinDispatchMsg(hab, &m);
    EXPECT_EQ(paints.load(), 1);
    EXPECT_FALSE(dog.Fired());
}

TEST_F(ThreadsTest, OtherThreadsMayPostButNotChangeAWindow) {
    HWND top = MakePainter(HWND_DESKTOP, 0, 0);
    ASSERT_TRUE(WinSetWindowText(top, "Owner's"));
    ASSERT_TRUE(PumpUntilIdle());
    paints = 0;
    struct Refused {
        const char* what;
        BOOL (*call)(HWND);
    };
    // The lambdas capture nothing, so they convert to plain function pointers; the name tells in a
    // failure which call it was.
    const Refused refused[] = {
        {"destroy", [](HWND h) { return WinDestroyWindow(h); }},
        {"text", [](HWND h) { return WinSetWindowText(h, "worker's"); }},
        {"position",
         [](HWND h) { return WinSetWindowPos(h, 0, 5, 5, 10, 10, SWP_MOVE | SWP_SIZE); }},
        {"show", [](HWND h) { return WinShowWindow(h, FALSE); }},
        {"enable", [](HWND h) { return WinEnableWindow(h, FALSE); }},
        {"words", [](HWND h) { return WinSetWindowULong(h, QWL_USER, 7); }},
        {"style", [](HWND h) { return WinSetWindowULong(h, QWL_STYLE, 0); }},
        {"owner", [](HWND h) { return WinSetOwner(h, 0); }},
        {"presparam",
         [](HWND h) {
             ULONG rgb = 0xFF0000;
             return WinSetPresParam(h, PP_BACKGROUNDCOLOR, sizeof rgb, &rgb);
         }},
        {"validate", [](HWND h) { return WinValidateRect(h, nullptr, TRUE); }},
        {"space", [](HWND h) { return static_cast<BOOL>(WinGetPS(h) != 0); }},
        {"focus", [](HWND h) { return WinSetFocus(HWND_DESKTOP, h); }},
    };
    for (bool withQueue : {false, true}) {
        std::thread worker([&] {
            HAB ab = withQueue ? WinInitialize(0) : 0;
            HMQ mq = withQueue ? WinCreateMsgQueue(ab, 0) : 0;
            for (const Refused& r : refused) {
                // Takes away an error left by an earlier call, so that the one read below belongs
                // to this call.
                WinGetLastError(ab);
                EXPECT_FALSE(r.call(top)) << r.what << (withQueue ? " from a PM thread" : "");
                EXPECT_EQ(WinGetLastError(ab), static_cast<ULONG>(PMERR_NOT_SAME_THREAD)) << r.what;
            }
            if (withQueue) {
                EXPECT_FALSE(MakePainter(top, 0, 0)) << "a child of another thread's window";
                EXPECT_EQ(WinGetLastError(ab), static_cast<ULONG>(PMERR_NOT_SAME_THREAD));
            }
            EXPECT_TRUE(WinPostMsg(top, WM_USER + 1, MPVOID, MPVOID));
            EXPECT_TRUE(WinInvalidateRect(top, nullptr, TRUE));
            if (withQueue) {
                WinDestroyMsgQueue(mq);
                WinTerminate(ab);
            }
        });
        // The owner handles no messages while it waits here, so a worker's call that needed an
        // answer from it would hang the test.
        worker.join();
    }
    // Nothing of it changed; its own thread still may.
    char text[32] = {};
    WinQueryWindowText(top, sizeof text, text);
    EXPECT_STREQ(text, "Owner's");
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(top, &swp));
    // The values the worker tried to set all differ from these: width 10, hidden, disabled, user
    // word 7.
    EXPECT_EQ(swp.cx, 60);
    EXPECT_TRUE(WinIsWindowVisible(top));
    EXPECT_TRUE(WinIsWindowEnabled(top));
    EXPECT_EQ(WinQueryWindowULong(top, QWL_USER), 0u);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_GE(paints.load(), 1); // the workers' invalidations arrived
    EXPECT_TRUE(WinSetWindowText(top, "Changed"));
    EXPECT_TRUE(WinDestroyWindow(top));
}

} // namespace
