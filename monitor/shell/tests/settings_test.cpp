// The settings dialog over the monitor's own window table: its place, its boxes from the
// profile, the refusal of the last window, live start and stop with the profile writes, the
// start-failure box, and its help routing.
#include "settings.h"

#include "chartres.h"
#include "monitorenv.h"
#include "testing/dialogs/dialogs.h"
#include "windowtable.h"

#include <fstream>

namespace {

using monitortest::MonitorSystem;

std::string Switch(PCSZ key) {
    char value[16] = "";
    PrfQueryProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, key, "(none)", value, sizeof value);
    return value;
}

void SetAllSwitches(const char* value) {
    for (ULONG i = 0; i < MonitorWindowCount; ++i)
        PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, MonitorWindowTable[i].profileKey,
                              value);
}

class SettingsDialog : public MonitorSystem {
  protected:
    ULONG Check(HWND dlg, ULONG id) { return WinQueryButtonCheckstate(dlg, id); }
    void Click(HWND dlg, ULONG id) {
        WinSendDlgItemMsg(dlg, id, BM_CLICK, MPVOID, MPVOID);
        Run(100);
    }
};

TEST_F(SettingsDialog, OpensAtThreeQuartersWithTheFirstSixBoxesOnForAFreshProfile) {
    HWND dlg = OpenSettingsDialog();
    ASSERT_NE(dlg, NULLHANDLE);
    // The template's 180 x 296 pixels lie inside the 3-pixel dialog border and below the
    // 20-pixel title bar, so the dialog is 186 x 322 and is placed by that size.
    SWP swp = Pos(dlg);
    EXPECT_EQ(swp.cx, 186);
    EXPECT_EQ(swp.cy, 322);
    EXPECT_EQ(swp.x, 627); // (1024 - 186) / 4 * 3
    EXPECT_EQ(swp.y, 223); // (768 - 322) / 2
    std::vector<std::string> covered = os2::testing::ControlsUnderFrame(dlg);
    EXPECT_TRUE(covered.empty()) << covered.front();
    // The about window and the first five charts; the kinds added since are off until switched on.
    for (ULONG i = 0; i < MonitorWindowCount; ++i)
        EXPECT_EQ(Check(dlg, MonitorWindowTable[i].id), i < 6 ? 1u : 0u)
            << MonitorWindowTable[i].id;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, IDB_DISMISS));
    EXPECT_NE(WinQueryHelpInstance(dlg), NULLHANDLE);

    // A second dialog is a dialog of its own.
    HWND other = OpenSettingsDialog();
    ASSERT_NE(other, NULLHANDLE);
    EXPECT_NE(other, dlg);
    WinSendMsg(other, WM_COMMAND, MPFROMSHORT(IDB_DISMISS), MPVOID);
    EXPECT_FALSE(WinIsWindow(hab_, other));
    EXPECT_TRUE(WinIsWindow(hab_, dlg));

    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID); // Escape leaves it open
    EXPECT_TRUE(WinIsWindow(hab_, dlg));
    WinPostMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
    Run(200);
    EXPECT_FALSE(WinIsWindow(hab_, dlg));
    EXPECT_FALSE(os2::pm::QuitSeen());
}

class SettingsOnOddScreen : public SettingsDialog {
  protected:
    void SetUp() override {
        screenWidth_ = 1025;
        screenHeight_ = 769;
        SettingsDialog::SetUp();
    }
};

TEST_F(SettingsOnOddScreen, DividesBeforeItMultiplies) {
    HWND dlg = OpenSettingsDialog();
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(Pos(dlg).x, 627); // 839 / 4 = 209, times 3; not 839 * 3 / 4 = 629
    EXPECT_EQ(Pos(dlg).y, 223); // 447 / 2
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, TheLastBoxOnCannotBeSwitchedOff) {
    SetAllSwitches("0");
    PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, "AboutWindow", "1");
    HWND dlg = OpenSettingsDialog();
    EXPECT_EQ(Check(dlg, IDC_STARTUP_ABOUT), 1u);
    EXPECT_EQ(Check(dlg, IDC_CPUSWAP), 0u);

    Click(dlg, IDC_STARTUP_ABOUT);
    EXPECT_EQ(Check(dlg, IDC_STARTUP_ABOUT), 1u);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tavrelon *Requires* At Least One Window");
    EXPECT_EQ(boxes[0].title, "Tavrelon Settings");
    EXPECT_EQ(boxes[0].owner, dlg);
    EXPECT_EQ(boxes[0].id, 0u);
    EXPECT_EQ(boxes[0].style, (ULONG)(MB_OK | MB_INFORMATION | MB_MOVEABLE | MB_APPLMODAL));
    EXPECT_EQ(Switch("AboutWindow"), "1");
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, TheLastBoxOnMayBeOneOfTheAddedKinds) {
    SetAllSwitches("0");
    PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, "TempWindow", "1");
    HWND dlg = OpenSettingsDialog();
    EXPECT_EQ(Check(dlg, IDC_TEMP), 1u);
    Click(dlg, IDC_TEMP);
    EXPECT_EQ(Check(dlg, IDC_TEMP), 1u);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tavrelon *Requires* At Least One Window");
    EXPECT_EQ(Switch("TempWindow"), "1");

    // With another box on, it goes off.
    Click(dlg, IDC_STARTUP_ABOUT);
    Click(dlg, IDC_TEMP);
    EXPECT_EQ(Check(dlg, IDC_TEMP), 0u);
    EXPECT_EQ(Switch("TempWindow"), "0");
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, TheAddedKindsSwitchTheirChartsOnAndOff) {
    HWND dlg = OpenSettingsDialog();
    const struct {
        ULONG box;
        PCSZ key;
        PCSZ title;
    } kinds[] = {{IDC_CPUALL, "CpuAllWindow", "CPU All"},
                 {IDC_DISKIO, "DiskIOWindow", "Disk I/O"},
                 {IDC_TEMP, "TempWindow", "Temp"}};
    for (const auto& kind : kinds) {
        EXPECT_EQ(TopLevelTitled(kind.title), NULLHANDLE) << kind.title;
        Click(dlg, kind.box);
        EXPECT_EQ(Switch(kind.key), "1");
        HWND chart = TopLevelTitled(kind.title);
        ASSERT_NE(chart, NULLHANDLE) << kind.title;
        Click(dlg, kind.box); // waits for the feeder to end
        EXPECT_EQ(Switch(kind.key), "0");
        Run(300);
        EXPECT_FALSE(WinIsWindow(hab_, chart)) << kind.title;
    }
    EXPECT_TRUE(Boxes().empty());
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, StartupAboutWritesItsSwitchAndOpensNothing) {
    HWND dlg = OpenSettingsDialog();
    Click(dlg, IDC_STARTUP_ABOUT);
    EXPECT_EQ(Switch("AboutWindow"), "0");
    Click(dlg, IDC_STARTUP_ABOUT);
    EXPECT_EQ(Switch("AboutWindow"), "1");
    EXPECT_EQ(TopLevelTitled("Corvane Tavrelon"), NULLHANDLE);
    EXPECT_TRUE(Boxes().empty());
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, ChartSwitchedOffAndOnAgainReopensWhereItWas) {
    SetAllSwitches("0");
    PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, "AboutWindow", "1");
    HWND dlg = OpenSettingsDialog();

    Click(dlg, IDC_MEMSWAP);
    EXPECT_EQ(Switch("MemorySwapWindow"), "1");
    HWND chart = TopLevelTitled("Mem/Swap");
    ASSERT_NE(chart, NULLHANDLE);
    WinSetWindowPos(chart, HWND_TOP, 321, 123, 0, 0, SWP_MOVE);
    Run(200);

    Click(dlg, IDC_MEMSWAP); // waits for the feeder to end
    EXPECT_EQ(Switch("MemorySwapWindow"), "0");
    Run(300);
    EXPECT_FALSE(WinIsWindow(hab_, chart));
    EXPECT_EQ(TopLevelTitled("Mem/Swap"), NULLHANDLE);

    Click(dlg, IDC_MEMSWAP);
    EXPECT_EQ(Switch("MemorySwapWindow"), "1");
    HWND again = TopLevelTitled("Mem/Swap");
    ASSERT_NE(again, NULLHANDLE);
    EXPECT_EQ(Pos(again).x, 321);
    EXPECT_EQ(Pos(again).y, 123);
    EXPECT_TRUE(Boxes().empty());

    Click(dlg, IDC_MEMSWAP);
    Run(300);
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, AChartThatCannotStartIsReportedAndItsSwitchKept) {
    // No folder of the module path holds the sockets module: the network charts cannot start.
    {
        std::ofstream config(os2::dos::ConfigSysPath(), std::ios::app);
        config << "LIBPATH=C:\\NOWHERE\r\n";
    }
    PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, "IPThruWindow", "0");
    HWND dlg = OpenSettingsDialog();
    EXPECT_EQ(Check(dlg, IDC_IPTHRU), 0u);
    Click(dlg, IDC_IPTHRU);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed To Start Monitor Window");
    EXPECT_EQ(boxes[0].title, "Tavrelon Start Failure");
    EXPECT_EQ(boxes[0].owner, dlg);
    EXPECT_EQ(Check(dlg, IDC_IPTHRU), 1u);
    EXPECT_EQ(Switch("IPThruWindow"), "0");
    WinDestroyWindow(dlg);
}

TEST_F(SettingsDialog, HelpButtonShowsPanel200) {
    HWND dlg = OpenSettingsDialog();
    WinSendDlgItemMsg(dlg, IDB_SETTINGS_HELP, BM_CLICK, MPVOID, MPVOID);
    Run(300);
    EXPECT_TRUE(HelpShows(dlg, 200));

    WinSendMsg(dlg, HM_ERROR, MPFROMLONG(5), MPVOID);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Help Error 5 (0x5)");
    HWND instance = WinQueryHelpInstance(dlg);
    WinDestroyWindow(dlg); // gives its instance back, which closes the help window
    EXPECT_FALSE(WinIsWindow(hab_, instance));
}

} // namespace
