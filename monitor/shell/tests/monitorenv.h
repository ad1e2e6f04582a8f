// The headless system of the monitor's window tests: the monitor's help library installed,
// every box and dialog recorded as it is shown, message boxes answered with OK.
#pragma once

#include "display/headless/headless_driver.h"
#include "help.h"
#include "helpenv.h"
#include "helptest.h"
#include "testing/dialogs/dialogs.h"

#include <string>
#include <vector>

namespace monitortest {

class MonitorSystem : public helptest::HeadlessSystem {
  protected:
    void SetUp() override {
        HeadlessSystem::SetUp();
        ASSERT_STREQ(HelpLibraryName, "Tavrelon.hlp"); // the monitor's own, from its shell
        if (withLibrary_)
            InstallBuiltHelp("tavrelon.hlp", "C:\\OS2\\HELP\\tavrelon.hlp");
        dialogs_.AnswerOthers(os2::testing::OkMessageBoxes());
    }

    std::vector<os2::testing::ShownDialog> Boxes() const { return dialogs_.MessageBoxes(); }

    // `ms` of the system's time pass while the thread's messages are dispatched.
    static void Run(int ms) { os2::pm::PumpFor(ms); }

    static bool HelpShows(HWND window, uint32_t panel) {
        os2::help::HelpWindowState state;
        return os2::help::QueryHelpWindow(WinQueryHelpInstance(window), state) &&
               state.panelId == panel;
    }

    // The visible top-level window titled `title`, or null: the display knows the titles, and
    // a point of the window that nothing covers leads to its handle.
    static HWND TopLevelTitled(const std::string& title) {
        auto* display = os2::display::AsHeadless(os2::pm::CurrentDriver());
        if (!display)
            return NULLHANDLE;
        for (auto id : display->StackingOrder()) {
            os2::display::HeadlessDriver::WindowState state;
            if (!display->QueryWindow(id, state) || !state.visible || state.info.title != title)
                continue;
            const os2::display::Rect& r = state.info.rect;
            POINTL points[] = {{r.x + r.cx / 2, r.y + r.cy / 2},
                               {r.x + 2, r.y + 2},
                               {r.x + r.cx - 3, r.y + 2},
                               {r.x + 2, r.y + r.cy - 3},
                               {r.x + r.cx - 3, r.y + r.cy - 3}};
            for (POINTL pt : points) {
                HWND w = WinWindowFromPoint(HWND_DESKTOP, &pt, FALSE);
                char text[128] = "";
                WinQueryWindowText(w, sizeof text, text);
                if (w && title == text)
                    return w;
            }
        }
        return NULLHANDLE;
    }

    static SWP Pos(HWND hwnd) {
        SWP swp = {};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }

    bool withLibrary_ = true;
    os2::testing::DialogScript dialogs_; // every box and dialog, a message box answered with OK
};

} // namespace monitortest
