// The about window: its logo by screen width, its place in the top-right corner, its close
// timer shared by the whole program, and its help routing.
#include "about.h"

#include "chartres.h"
#include "monitorenv.h"
#include "pm_testing.h"
#include "testing/dialogs/dialogs.h"

namespace {

using monitortest::MonitorSystem;

struct LogoCase {
    int width;
    ULONG kept; // 0: no logo
};

void PrintTo(const LogoCase& c, std::ostream* os) {
    *os << c.width << " pixels wide";
}

class AboutLogo : public MonitorSystem, public ::testing::WithParamInterface<LogoCase> {
  protected:
    void SetUp() override {
        screenWidth_ = GetParam().width;
        screenHeight_ = 600;
        MonitorSystem::SetUp();
    }
};

TEST_P(AboutLogo, KeepsTheLogoForTheScreenAndSitsTopRight) {
    HWND about = OpenAboutWindow();
    ASSERT_NE(about, NULLHANDLE);
    for (ULONG id : {IDB_LOGO_LARGE, IDB_LOGO_MEDIUM, IDB_LOGO_SMALL})
        EXPECT_EQ(WinWindowFromID(about, id) != NULLHANDLE, id == GetParam().kept) << id;
    SWP swp = Pos(about);
    EXPECT_EQ(swp.x + swp.cx, GetParam().width);
    EXPECT_EQ(swp.y + swp.cy, 600);
    // The 36-point "Corvane" line and the others lie below the title bar, inside the border.
    std::vector<std::string> covered = os2::testing::ControlsUnderFrame(about);
    EXPECT_TRUE(covered.empty()) << covered.front();
    EXPECT_TRUE(WinIsWindowVisible(about));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(about, IDB_ABOUT_OK));
    WinDestroyWindow(about);
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, AboutLogo,
                         ::testing::Values(LogoCase{1024, IDB_LOGO_LARGE},
                                           LogoCase{1023, IDB_LOGO_MEDIUM},
                                           LogoCase{800, IDB_LOGO_MEDIUM},
                                           LogoCase{799, IDB_LOGO_SMALL},
                                           LogoCase{640, IDB_LOGO_SMALL}, LogoCase{639, 0}),
                         [](const auto& info) { return std::to_string(info.param.width); });

class AboutWindow : public MonitorSystem {};

TEST_F(AboutWindow, ClosesItselfAfterTwoSecondsButNotOnEscape) {
    HWND about = OpenAboutWindow();
    ASSERT_NE(about, NULLHANDLE);
    WinSendMsg(about, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
    Run(1999);
    EXPECT_TRUE(WinIsWindow(hab_, about));
    Run(1);
    EXPECT_FALSE(WinIsWindow(hab_, about));
    EXPECT_FALSE(os2::pm::QuitSeen());
}

TEST_F(AboutWindow, OkAndCloseDestroyIt) {
    HWND first = OpenAboutWindow();
    HWND second = OpenAboutWindow();
    WinSendMsg(first, WM_COMMAND, MPFROMSHORT(IDB_ABOUT_OK), MPVOID);
    EXPECT_FALSE(WinIsWindow(hab_, first));
    WinPostMsg(second, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
    Run(200);
    EXPECT_FALSE(WinIsWindow(hab_, second));
}

TEST_F(AboutWindow, OfTwoWindowsOnlyTheFirstClosesByItself) {
    HWND first = OpenAboutWindow();
    Run(800);
    HWND second = OpenAboutWindow();
    ASSERT_NE(second, NULLHANDLE);
    Run(1199);
    EXPECT_TRUE(WinIsWindow(hab_, first));
    Run(1);
    EXPECT_FALSE(WinIsWindow(hab_, first));
    EXPECT_TRUE(WinIsWindow(hab_, second));
    Run(2000); // the second window's timer has fired too, but no longer matches
    EXPECT_TRUE(WinIsWindow(hab_, second));
    WinDestroyWindow(second);
}

TEST_F(AboutWindow, HelpRequestShowsItsPanelAndKeepsItOpen) {
    HWND about = OpenAboutWindow();
    ASSERT_NE(WinQueryHelpInstance(about), NULLHANDLE);
    // F1 in the window: the dialog turns it into a help request, which ends in HM_ERROR
    // 0x2004 for want of a help table, which the window answers with its own panel.
    os2::testing::HostActivate(about);
    os2::testing::KeyDown(VK_F1);
    os2::testing::KeyUp(VK_F1);
    Run(300);
    EXPECT_TRUE(HelpShows(about, 100));
    Run(1700); // its two seconds are over
    EXPECT_TRUE(WinIsWindow(hab_, about));
    EXPECT_TRUE(Boxes().empty());
    WinDestroyWindow(about);
}

TEST_F(AboutWindow, HelpErrorCodesAndTheirBoxes) {
    HWND about = OpenAboutWindow();
    WinSendMsg(about, HM_ERROR, MPFROMLONG(87), MPVOID);
    EXPECT_TRUE(HelpShows(about, 100));
    EXPECT_TRUE(Boxes().empty());

    WinSendMsg(about, HM_ERROR, MPFROMLONG(5), MPVOID);
    WinSendMsg(about, HM_EXT_HELP_UNDEFINED, MPVOID, MPVOID);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Help Error 5 (0x5)");
    EXPECT_EQ(boxes[0].title, "Help Error");
    EXPECT_EQ(boxes[1].text, "Ext Help Undefined");
    EXPECT_EQ(boxes[1].title, "Help Error");
    WinDestroyWindow(about);
}

class AboutWithoutLibrary : public MonitorSystem {
  protected:
    void SetUp() override {
        withLibrary_ = false;
        MonitorSystem::SetUp();
    }
};

TEST_F(AboutWithoutLibrary, ReportsTheMissingLibraryAndWorksOn) {
    HWND about = OpenAboutWindow();
    ASSERT_NE(about, NULLHANDLE);
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "WinCreateHelpInstance Failed");
    EXPECT_EQ(boxes[0].title, "CreateHelpInstance");
    EXPECT_EQ(WinQueryHelpInstance(about), NULLHANDLE);
    // Closed by its timer as always.
    Run(2000);
    EXPECT_FALSE(WinIsWindow(hab_, about));
}

} // namespace
