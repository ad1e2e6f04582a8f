// The headless system of the monitor's window tests: the monitor's help library installed,
// every box and dialog recorded as it is shown, message boxes answered with OK.
#pragma once

#include "helpenv.h"
#include "helptest.h"
#include "pm/dialogs/dlghooks.h"

#include <chrono>
#include <string>
#include <vector>

namespace monitortest {

inline std::vector<os2::dlg::ShownDialog> Shown;

class MonitorSystem : public helptest::HeadlessSystem {
  protected:
    void SetUp() override {
        HeadlessSystem::SetUp();
        if (withLibrary_)
            InstallBuiltHelp("tavrelon.hlp", "C:\\OS2\\HELP\\tavrelon.hlp");
        Shown.clear();
        os2::dlg::SetDialogObserver([](const os2::dlg::ShownDialog& d) {
            Shown.push_back(d);
            if (d.messageBox)
                WinPostMsg(d.hwnd, WM_COMMAND, MPFROMSHORT(MBID_OK),
                           MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        });
    }
    void TearDown() override {
        os2::dlg::SetDialogObserver({});
        HeadlessSystem::TearDown();
    }

    static std::vector<os2::dlg::ShownDialog> Boxes() {
        std::vector<os2::dlg::ShownDialog> boxes;
        for (const auto& d : Shown)
            if (d.messageBox)
                boxes.push_back(d);
        return boxes;
    }

    // Dispatches for `ms` milliseconds of the thread's messages.
    static void Run(int ms) { os2::pm::PumpFor(ms); }

    static bool HelpShows(HWND window, uint32_t panel) {
        os2::help::HelpWindowState state;
        return os2::help::QueryHelpWindow(WinQueryHelpInstance(window), state) &&
               state.panelId == panel;
    }

    // The top-level window titled `title`, or null.
    static HWND TopLevelTitled(const std::string& title) {
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
            char text[128] = "";
            WinQueryWindowText(w, sizeof text, text);
            if (title == text)
                return w;
        }
        return NULLHANDLE;
    }

    static SWP Pos(HWND hwnd) {
        SWP swp = {};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }

    bool withLibrary_ = true;
};

} // namespace monitortest
