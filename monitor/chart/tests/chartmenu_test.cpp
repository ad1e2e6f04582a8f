// What the user reaches on a chart: the statistics box, the settings dialog and the about
// window from the system menu and the double clicks, and the chart's help routing.
#include "headless.h"

#include "about.h"
#include "chartframe.h"
#include "chartmsg.h"
#include "chartwin.h"
#include "settings.h"

#include <string>
#include <vector>

namespace {

class ChartMenu : public HeadlessDesktop {
  protected:
    // The program's own windows behind the menu, as the monitor sets them at start-up.
    void SetUp() override {
        HeadlessDesktop::SetUp();
        SetChartMenuWindows({OpenSettingsDialog, OpenAboutWindow});
    }
    void TearDown() override {
        SetChartMenuWindows({nullptr, nullptr});
        HeadlessDesktop::TearDown();
    }
    void Open(PCSZ title, USHORT id) {
        ASSERT_TRUE(CreateChartFrame(hab, title, &client, id));
        frame = WinQueryWindow(client, QW_PARENT);
        Pump();
    }
    void Post(ULONG msg, int64_t mp1, int64_t mp2) {
        WinPostMsg(client, msg, MPFROMLONGLONG(mp1), MPFROMLONGLONG(mp2));
        Pump();
    }
    void Command(USHORT id) {
        WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        Pump();
    }
    size_t DialogsWithId(ULONG id) const {
        size_t n = 0;
        for (const os2::testing::ShownDialog& shown : dialogs.Shown())
            n += !shown.messageBox && shown.id == id;
        return n;
    }
    void CloseDialogs() {
        for (const os2::testing::ShownDialog& shown : dialogs.Shown())
            if (!shown.messageBox && WinIsWindow(hab, shown.hwnd))
                WinDestroyWindow(shown.hwnd);
        Pump();
    }
    const ChartData* Data() { return static_cast<const ChartData*>(WinQueryWindowPtr(client, 0)); }

    HWND client = NULLHANDLE, frame = NULLHANDLE;
};

TEST_F(ChartMenu, DoubleClickShowsStatisticsOfTheChart) {
    Open("CPU/Swap", 110);
    Post(CHM_SCALE, 100, 0);
    Post(CHM_SAMPLE, 1, CLR_NEUTRAL);
    Post(CHM_SAMPLE, 2, CLR_NEUTRAL);
    RECTL rcl = Rect(client);
    DoubleClick(client, rcl.xRight - 20, rcl.yTop / 2, 1);

    std::vector<os2::testing::ShownDialog> shown = Shown("CPU/Swap");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].messageBox);
    EXPECT_EQ(shown[0].text, "Maximum Ever 2\nWindow Scale 100\n\nCurrent Min 0\nCurrent Max 2\n"
                             "Current Avg 1\n");
    EXPECT_EQ(shown[0].owner, client);
    EXPECT_EQ(shown[0].style & (MB_INFORMATION | MB_WARNING | MB_ERROR), ULONG(MB_INFORMATION));
    EXPECT_NE(shown[0].style & MB_MOVEABLE, 0u);
}

TEST_F(ChartMenu, ReadoutsPassDoubleClicksToTheChart) {
    Open("IP Pkts", 120);
    Post(CHM_SAMPLE, 7, CLR_NEUTRAL);
    DoubleClick(Data()->upperReadout, 3, 3, 1);
    std::vector<os2::testing::ShownDialog> shown = Shown("IP Pkts");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Maximum Ever 7\nWindow Scale 10\n\nCurrent Min 0\nCurrent Max 7\n"
                             "Current Avg 1\n");

    DoubleClick(Data()->lowerReadout, 3, 3, 2);
    EXPECT_EQ(DialogsWithId(200), 1u) << "button 2 opens the settings dialog";
    RECTL rcl = Rect(client);
    DoubleClick(client, rcl.xRight - 10, 10, 2);
    EXPECT_EQ(DialogsWithId(200), 2u);
    CloseDialogs();
}

TEST_F(ChartMenu, MenuCommandsOpenNewWindowsEachTime) {
    Open("Tcp GvB", 140);
    Command(IDM_CHART_PROPERTIES);
    Command(IDM_CHART_PROPERTIES);
    EXPECT_EQ(DialogsWithId(200), 2u);
    Command(IDM_CHART_ABOUT);
    EXPECT_EQ(DialogsWithId(100), 1u);
    Command(999); // not ours: nothing happens
    EXPECT_EQ(DialogsWithId(200), 2u);
    EXPECT_TRUE(WinIsWindow(hab, frame));
    CloseDialogs();
}

// Stands in front of the chart's help instance and notes what it is asked to display.
PFNWP helpProc = nullptr;
std::vector<std::pair<ULONG, ULONG>> displayed;
MRESULT EXPENTRY NotingHelpProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == HM_DISPLAY_HELP) {
        displayed.emplace_back(ULONGFROMMP(mp1), ULONGFROMMP(mp2));
        return 0;
    }
    return helpProc(hwnd, msg, mp1, mp2);
}

TEST_F(ChartMenu, HelpShowsThePanelOfTheFrameId) {
    Open("IP Thru", 130);
    HWND instance = WinQueryHelpInstance(client);
    ASSERT_NE(instance, NULLHANDLE) << "no help instance for the chart";
    helpProc = WinSubclassWindow(instance, NotingHelpProc);
    displayed.clear();

    Command(IDM_CHART_HELP);
    // Without a help table the help manager answers with an error; the chart shows its
    // panel directly for these two codes.
    WinSendMsg(client, HM_ERROR, MPFROMLONG(HMERR_HELPTABLE_UNDEFINE), 0);
    WinSendMsg(client, HM_ERROR, MPFROMLONG(HMERR_INVALID_PARAMETER), 0);
    std::vector<std::pair<ULONG, ULONG>> expected(3, {130u, ULONG(HM_RESOURCEID)});
    EXPECT_EQ(displayed, expected);
    EXPECT_TRUE(Shown("Help Error").empty());

    // Any other error is reported.
    WinSendMsg(client, HM_ERROR, MPFROMLONG(5), 0);
    WinSendMsg(client, HM_EXT_HELP_UNDEFINED, 0, 0);
    Pump();
    std::vector<os2::testing::ShownDialog> errors = Shown("Help Error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Help Error 5 (0x5)");
    EXPECT_EQ(errors[1].text, "Ext Help Undefined");
    EXPECT_EQ(displayed.size(), 3u);
    WinSubclassWindow(instance, helpProc);
}

} // namespace
