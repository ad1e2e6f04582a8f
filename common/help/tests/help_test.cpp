// The help module of both programs: the boxes of ReportHelpManagerError, a window's help
// instance from InitWindowHelp to EndWindowHelp, and a library that cannot be found.
#include "help.h"

#include "helpenv.h"
#include "testing/dialogs/dialogs.h"

#include <vector>

const char* const HelpLibraryName = "Tavrelon.hlp";

namespace {

MRESULT EXPENTRY PlainWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class HelpModule : public helptest::HeadlessSystem {
  protected:
    void SetUp() override {
        HeadlessSystem::SetUp();
        dialogs_.AnswerOthers(os2::testing::OkMessageBoxes());
        WinRegisterClass(hab_, "HelpModulePlain", PlainWndProc, 0, 0);
        window_ = WinCreateWindow(HWND_DESKTOP, "HelpModulePlain", "", 0, 0, 0, 50, 50, NULLHANDLE,
                                  HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(window_, NULLHANDLE);
    }
    std::vector<os2::testing::ShownDialog> Boxes() const { return dialogs_.MessageBoxes(); }
    void InstallLibrary() {
        WriteSystemFile("C:\\OS2\\HELP\\tavrelon.hlp", Library({MakePanel(100, "about", "A")}));
    }
    HWND window_ = NULLHANDLE;
    os2::testing::DialogScript dialogs_; // a message box is answered with OK
};

TEST_F(HelpModule, ReportHelpManagerErrorShowsOneBoxPerMessage) {
    struct Case {
        ULONG msg;
        LONG code;
        const char* text;
    } cases[] = {
        {HM_ERROR, 5, "Help Error 5 (0x5)"},
        {HM_ERROR, 0x2004, "Help Error 8196 (0x2004)"},
        {HM_ERROR, 0xABCDEF, "Help Error 11259375 (0xABCDEF)"},
        {HM_ERROR, -1, "Help Error -1 (0xFFFFFFFF)"},
        {HM_EXT_HELP_UNDEFINED, 0, "Ext Help Undefined"},
        {WM_USER, 5, "Unknown Error"},
    };
    for (const Case& c : cases) {
        dialogs_.Forget();
        ReportHelpManagerError(c.msg, MPFROMLONG(c.code), MPFROMP("unused"));
        ASSERT_EQ(Boxes().size(), 1u) << c.text;
        EXPECT_EQ(Boxes()[0].text, c.text);
        EXPECT_EQ(Boxes()[0].title, "Help Error");
        EXPECT_EQ(Boxes()[0].id, 20u);
        EXPECT_EQ(Boxes()[0].style, (ULONG)(MB_OK | MB_INFORMATION | MB_MOVEABLE));
    }
}

TEST_F(HelpModule, WindowHelpLivesFromInitToEnd) {
    InstallLibrary();
    InitWindowHelp(window_);
    EXPECT_TRUE(Boxes().empty());
    HWND instance = WinQueryHelpInstance(window_);
    ASSERT_NE(instance, NULLHANDLE);
    // The instance displays the library's panels.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100),
                                    MPFROMSHORT(HM_RESOURCEID))),
              0);
    EndWindowHelp(window_);
    EXPECT_EQ(WinQueryHelpInstance(window_), NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(hab_, instance));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(HelpModule, MissingLibraryIsReportedAndTheWindowGoesOnWithoutHelp) {
    InitWindowHelp(window_);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "WinCreateHelpInstance Failed");
    EXPECT_EQ(Boxes()[0].title, "CreateHelpInstance");
    EXPECT_EQ(WinQueryHelpInstance(window_), NULLHANDLE);

    // A help request of the window now finds no instance, and ending its help does nothing.
    dialogs_.Forget();
    WinSendMsg(window_, WM_HELP, MPVOID, MPVOID);
    EndWindowHelp(window_);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(WinIsWindow(hab_, window_));
}

TEST_F(HelpModule, EndWindowHelpLeavesOtherWindowsInstancesAlone) {
    InstallLibrary();
    HWND other = WinCreateWindow(HWND_DESKTOP, "HelpModulePlain", "", 0, 0, 0, 50, 50, NULLHANDLE,
                                 HWND_TOP, 2, nullptr, nullptr);
    InitWindowHelp(other);
    HWND instance = WinQueryHelpInstance(other);
    ASSERT_NE(instance, NULLHANDLE);
    EndWindowHelp(window_); // has none of its own
    EXPECT_EQ(WinQueryHelpInstance(other), instance);
    EXPECT_TRUE(WinIsWindow(hab_, instance));
    EndWindowHelp(other);
}

TEST_F(HelpModule, AssociateHelpWithoutInstanceDoesNothing) {
    AssociateHelp(window_, NULLHANDLE);
    EXPECT_TRUE(Boxes().empty());
    AssociateHelp(window_, window_); // not an instance: the association fails
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "WinAssociateHelpInstance Failed");
    EXPECT_EQ(Boxes()[0].title, "AssociateHelp");
}

} // namespace
