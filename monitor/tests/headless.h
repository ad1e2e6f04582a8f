// A headless desktop for the monitor's window tests: a fresh system root, PM on the calling
// thread, message pumping with a time limit, and the pixels of any window.
#pragma once

#include "display/surface.h"
#include "gpi/ps_target.h"
#include "pm/core/hooks.h"
#include "pm/dialogs/dlghooks.h"

#include <os2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class HeadlessDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tav-monitor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("OS2_SYSTEM_ROOT", (root_ + "/system").c_str(), 1);
        os2::pm::UseHeadlessDisplay(1024, 768);
        // Every box is recorded and answered with OK as soon as it shows.
        os2::dlg::SetDialogObserver([this](const os2::dlg::ShownDialog& shown) {
            boxes.push_back(shown);
            if (shown.messageBox)
                WinPostMsg(shown.hwnd, WM_COMMAND, MPFROMSHORT(MBID_OK),
                           MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        });
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
    }

    void TearDown() override {
        os2::dlg::SetDialogObserver({});
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        std::filesystem::remove_all(root_);
    }

    // Runs the queue until nothing is left to do; a hang fails the test.
    void Pump() { ASSERT_TRUE(os2::pm::PumpUntilIdle(5000)) << "message loop did not settle"; }

    // RGB of a pel in window coordinates.
    uint32_t Pel(HWND hwnd, int x, int y) {
        int originX = 0, originY = 0;
        const os2::display::Surface* store = os2::pm::WindowStore(hwnd, originX, originY);
        if (!store)
            return 0xFFFFFFFFu;
        return store->At(originX + x, originY + y);
    }

    static uint32_t Rgb(LONG colour, uint32_t background) {
        return os2::gpi::ColourToRgb(colour, background);
    }

    static RECTL Rect(HWND hwnd) {
        RECTL rcl = {};
        WinQueryWindowRect(hwnd, &rcl);
        return rcl;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    std::vector<os2::dlg::ShownDialog> boxes; // every dialog and message box shown

  private:
    std::string root_;
};
