// A headless desktop for the monitor's window tests: a fresh system root, PM on the calling
// thread and the virtual clock it keeps, message pumping with a time limit, and the pixels of
// any window.
#pragma once

#include "display/headless/headless_driver.h"
#include "display/surface.h"
#include "dos/system.h"
#include "gpi/ps_target.h"
#include "pm/core/hooks.h"
#include "pm_testing.h"
#include "testing/dialogs/dialogs.h"

#include <os2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The programs find their help library in the current directory: work beside the build's.
inline void EnterDistributionFolder() {
    if (const char* build = std::getenv("TAV_BUILD_DIR")) {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::path(build) / "dist", ec);
    }
}

class HeadlessDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterDistributionFolder();
        os2::testing::UseVirtualClock();
        os2::testing::UseHeadless(1024, 768, scale);
        dialogs.AnswerOthers(os2::testing::OkMessageBoxes());
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
    }

    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Runs the queue until nothing is left to do; a hang fails the test.
    void Pump() { ASSERT_TRUE(os2::pm::PumpUntilIdle(5000)) << "message loop did not settle"; }

    // RGB of a pel in window coordinates (at a scale, the bottom-left device pel of its block).
    uint32_t Pel(HWND hwnd, int x, int y) { return DevicePel(hwnd, x * scale, y * scale); }
    // RGB of a device pel of the window, from its bottom-left.
    uint32_t DevicePel(HWND hwnd, int x, int y) {
        int originX = 0, originY = 0;
        const os2::display::Surface* store = os2::pm::WindowStore(hwnd, originX, originY);
        if (!store)
            return 0xFFFFFFFFu;
        return store->At(originX + x, originY + y);
    }

    // A double click with the button (1 left, 2 right) at a point of the window.
    void DoubleClick(HWND hwnd, int x, int y, int button) {
        POINTL pt = {x, y};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
        os2::testing::DoubleClick(int(pt.x), int(pt.y), button);
        Pump();
    }

    // The boxes and dialogs shown so far with that title.
    std::vector<os2::testing::ShownDialog> Shown(const std::string& title) const {
        std::vector<os2::testing::ShownDialog> found;
        for (const os2::testing::ShownDialog& shown : dialogs.Shown())
            if (shown.title == title)
                found.push_back(shown);
        return found;
    }

    static uint32_t Rgb(LONG colour, uint32_t background) {
        return os2::gpi::ColourToRgb(colour, background);
    }

    static RECTL Rect(HWND hwnd) {
        RECTL rcl = {};
        WinQueryWindowRect(hwnd, &rcl);
        return rcl;
    }

    os2::testing::TempSystemRoot system;
    int scale = 1; // the display's; a fixture sets it before SetUp to test a denser screen
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    // Every dialog and box is recorded, and a message box answered with OK as soon as it shows.
    os2::testing::DialogScript dialogs;
};
