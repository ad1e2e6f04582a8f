// The setting of the dialog tests: a 1024 x 768 headless desktop with a message queue, a
// temporary system root, a watchdog that fails a test whose modal loop hangs, and the
// recording window procedures the tests read back.
#pragma once

#include "display/headless/headless_driver.h"
#include "pm/core/hooks.h"
#include "system_fixture.h"
#include "testing/dialogs/dialogs.h"

#include <gtest/gtest.h>
#include <os2.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace dlgtest {

// Ends the process when a test is still running after `seconds`: a modal loop that never ends
// would otherwise hang the run.
class Watchdog {
  public:
    explicit Watchdog(int seconds) {
        thread_ = std::thread([this, seconds] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop_; })) {
                std::fprintf(stderr, "test hung: still running after %d s\n", seconds);
                std::_Exit(3);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false;
    std::thread thread_;
};

struct Message {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

// Messages that dialog procedures of the tests saw, in order.
inline std::vector<Message>& Seen() {
    static std::vector<Message> seen;
    return seen;
}

inline std::vector<Message> SeenOf(ULONG msg) {
    std::vector<Message> out;
    for (const Message& m : Seen()) {
        if (m.msg == msg) {
            out.push_back(m);
        }
    }
    return out;
}

// Records WM_INITDLG, WM_CONTROL, WM_COMMAND and WM_HELP, then leaves everything to the default
// processing but commands and help, which it keeps (so the dialog stays open).
inline MRESULT EXPENTRY RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
    case WM_CONTROL:
    case WM_COMMAND:
    case WM_HELP:
        Seen().push_back({hwnd, msg, mp1, mp2});
        if (msg == WM_COMMAND || msg == WM_HELP) {
            return MRFROMLONG(TRUE);
        }
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Seen().clear();
        os2::pm::UseHeadlessDisplay(1024, 768);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    static os2::display::HeadlessDriver* Driver() {
        return os2::display::AsHeadless(os2::pm::CurrentDriver());
    }
    static void Pump() { ASSERT_TRUE(os2::pm::PumpUntilIdle(5000)) << "the queue never idled"; }

    static SWP PosOf(HWND hwnd) {
        SWP swp = {};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }

    // A pel of a window as it was drawn (window coordinates).
    static uint32_t PelOf(HWND hwnd, int x, int y) {
        int ox = 0, oy = 0;
        const os2::display::Surface* store = os2::pm::WindowStore(hwnd, ox, oy);
        return store ? store->At(ox + x, oy + y) & 0xFFFFFF : 0xFFFFFFFF;
    }

    os2::testing::TempSystemRoot system;
    Watchdog watchdog{60};
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

} // namespace dlgtest
