// The installer's main window: the logo for the screen width, its place, the help it asks
// for at start, the help-error routing and the ways it ends.
#include "installer_env.h"

#include "helptest.h"
#include "installdlg.h"
#include "query.h"

namespace {

class MainWindowTest : public InstallerTest {
  protected:
    void SetUp() override {
        InstallerTest::SetUp();
        // The help library lies beside the installer, as in the distribution set.
        if (const char* build = std::getenv("TAV_BUILD_DIR"))
            fs::copy_file(fs::path(build) / "dist" / "tavinst.hlp", source_ / "tavinst.hlp",
                          fs::copy_options::overwrite_existing);
        InstallerResourcesLinked();
        main =
            WinLoadDlg(HWND_DESKTOP, NULLHANDLE, InstallDlgProc, NULLHANDLE, IDD_INSTALL, nullptr);
        ASSERT_NE(main, NULLHANDLE);
        ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
    }
    void TearDown() override {
        if (WinIsWindow(hab, main))
            WinDestroyWindow(main);
        InstallerTest::TearDown();
    }
    HWND main = NULLHANDLE;
};

TEST(LogoChoice, KeepsOneLogoByScreenWidth) {
    struct Case {
        LONG width;
        ULONG logo;
    } cases[] = {{1280, 107}, {1024, 107}, {1023, 108}, {800, 108},
                 {799, 109},  {640, 109},  {639, 0},    {320, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LogoForScreenWidth(c.width), c.logo) << c.width;
}

TEST_F(MainWindowTest, StartsAtTheTopRightWithItsLogoAndHelp) {
    EXPECT_TRUE(WinIsWindowVisible(main));
    EXPECT_NE(WinWindowFromID(main, IDB_LOGO_LARGE), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(main, IDB_LOGO_MEDIUM), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(main, IDB_LOGO_SMALL), NULLHANDLE);
    SWP swp;
    WinQueryWindowPos(main, &swp);
    EXPECT_EQ(swp.x + swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(swp.y + swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));

    // Help was asked for at start, without the user, and shows the main window's panel.
    HWND instance = WinQueryHelpInstance(main);
    ASSERT_NE(instance, NULLHANDLE);
    os2::help::HelpWindowState state;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    EXPECT_EQ(state.panelId, 999u);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0].title;
}

// While a question box is open its panel is shown; afterwards the main window's again.
// Other error codes are reported.
TEST_F(MainWindowTest, HelpErrorsPickThePanel) {
    HWND instance = WinQueryHelpInstance(main);
    ASSERT_NE(instance, NULLHANDLE);
    os2::help::HelpWindowState state;

    CurrentHelpPanel = 5;
    WinSendMsg(main, HM_ERROR, MPFROMLONG(HMERR_HELPTABLE_UNDEFINE), MPVOID);
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    EXPECT_EQ(state.panelId, 5u);
    CurrentHelpPanel = 0;
    WinSendMsg(main, HM_ERROR, MPFROMLONG(87), MPVOID);
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    EXPECT_EQ(state.panelId, 999u);
    EXPECT_TRUE(Boxes().empty());

    WinSendMsg(main, HM_ERROR, MPFROMLONG(5), MPVOID);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Help Error");
    EXPECT_EQ(Boxes()[0].text, "Help Error 5 (0x5)");
}

// Help asked for in a box goes beside the box, never over it, on a large screen and a small one;
// the help window the installer opened at its start moves there.
class HelpBesideTheBox : public MainWindowTest, public ::testing::WithParamInterface<SIZEL> {
  protected:
    void SetUp() override {
        screenWidth_ = GetParam().cx;
        screenHeight_ = GetParam().cy;
        MainWindowTest::SetUp();
    }
};

TEST_P(HelpBesideTheBox, HelpFromABoxLiesBesideIt) {
    HWND instance = WinQueryHelpInstance(main);
    ASSERT_NE(instance, NULLHANDLE);
    os2::help::HelpWindowState state;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state)) << "help opened at the start";
    struct Case {
        ULONG (*show)(HWND);
        const char* title;
        ULONG panel;
    } cases[] = {
        {QueryWhereToInstall, "Where To Install?", 2},
        {QueryWhenToShutdown, "When To Shutdown?", 6},
        {QueryInstallFailed, "Install Failed!", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SWP box = {}, help = {};
        ULONG panel = 0;
        beforeAnswer = [&](const os2::testing::ShownDialog& shown) {
            // As the box's Help button asks.
            WinSendMsg(shown.hwnd, WM_HELP, MPFROMSHORT(IDB_HELP),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
            WinQueryWindowPos(shown.hwnd, &box);
            os2::help::HelpWindowState now;
            if (os2::help::QueryHelpWindow(instance, now)) {
                WinQueryWindowPos(now.frame, &help);
                panel = now.panelId;
            }
        };
        Script({{c.title, 201}});
        c.show(main);
        EXPECT_EQ(panel, c.panel);
        ASSERT_GT(help.cx, 0);
        EXPECT_TRUE(help.x >= box.x + box.cx || help.x + help.cx <= box.x ||
                    help.y >= box.y + box.cy || help.y + help.cy <= box.y)
            << "help at " << help.x << "," << help.y << " " << help.cx << "x" << help.cy
            << " covers the box at " << box.x << "," << box.y << " " << box.cx << "x" << box.cy;
        EXPECT_GE(help.x, 0);
        EXPECT_GE(help.y, 0);
        EXPECT_LE(help.x + help.cx, screenWidth_);
        EXPECT_LE(help.y + help.cy, screenHeight_);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpBesideTheBox,
                         ::testing::Values(SIZEL{1024, 768}, SIZEL{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.cx) + "x" +
                                    std::to_string(info.param.cy);
                         });

// Answering a question box closes the help window that was open for it.
TEST_F(MainWindowTest, AnsweringABoxClosesHelp) {
    HWND instance = WinQueryHelpInstance(main);
    os2::help::HelpWindowState state;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    Script({{"Deinstall Introduction", 203}});
    DeinstallFlow(main);
    EXPECT_FALSE(os2::help::QueryHelpWindow(instance, state));
}

TEST_F(MainWindowTest, CancelDoesNothingAndExitQuits) {
    WinSendMsg(main, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
    EXPECT_TRUE(WinIsWindowVisible(main));
    EXPECT_FALSE(os2::pm::QuitSeen());

    WinSendMsg(main, WM_COMMAND, MPFROMSHORT(IDB_EXIT), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    os2::pm::PumpUntilIdle(5000);
    EXPECT_TRUE(os2::pm::QuitSeen());
    EXPECT_TRUE(WinIsWindow(hab, main)) << "the window is destroyed by the program's end";
    os2::pm::ClearQuit();
}

// Install from the main window's button runs the whole flow, and again on a second press.
TEST_F(MainWindowTest, InstallButtonRunsTheFlowEachTime) {
    for (int run = 0; run < 2; ++run) {
        Script({{"Where To Install?", 201}, {"Successful Install", 201}});
        WinSendMsg(main, WM_COMMAND, MPFROMSHORT(IDB_INSTALL),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Where To Install?", "Successful Install",
                                                  "Where To Install?", "Successful Install"}));
    EXPECT_TRUE(Exists("C:\\OS2\\tavrelon.exe"));
}

} // namespace
