// The question box: labels, hidden buttons, size by text, lower-right placement, the help
// panel while it is open, and which commands close it.
#include "installer_env.h"

#include "query.h"

namespace {

struct Layout {
    SWP box{}, text{}, button1{}, help{}, button2{};
    bool button1Visible = false, button2Visible = false;
    ULONG panelWhileOpen = 0;
};

class QueryBoxTest : public InstallerTest {
  protected:
    // Shows the box, notes its layout while it is open, then presses `button`.
    ULONG Show(const QuerySpec& query, ULONG button, Layout& layout) {
        dialogs.Answer([&](const os2::testing::ShownDialog& shown) {
            ExpectClearOfFrame(shown);
            WinQueryWindowPos(shown.hwnd, &layout.box);
            WinQueryWindowPos(WinWindowFromID(shown.hwnd, IDT_QUERY_TEXT), &layout.text);
            WinQueryWindowPos(WinWindowFromID(shown.hwnd, IDB_QUERY_BUTTON1), &layout.button1);
            WinQueryWindowPos(WinWindowFromID(shown.hwnd, IDB_HELP), &layout.help);
            WinQueryWindowPos(WinWindowFromID(shown.hwnd, IDB_QUERY_BUTTON2), &layout.button2);
            layout.button1Visible =
                WinIsWindowVisible(WinWindowFromID(shown.hwnd, IDB_QUERY_BUTTON1));
            layout.button2Visible =
                WinIsWindowVisible(WinWindowFromID(shown.hwnd, IDB_QUERY_BUTTON2));
            layout.panelWhileOpen = CurrentHelpPanel;
            // A cancel first: boxes with answers ignore it.
            WinPostMsg(shown.hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            os2::testing::PressButton(button)(shown);
        });
        return ShowQuery(owner, &query);
    }
};

TEST_F(QueryBoxTest, AnswersWithTheButtonPressed) {
    QuerySpec query = {"~Yes", "~No", 42, "Question", "Short."};
    Layout layout;
    EXPECT_EQ(Show(query, IDB_QUERY_BUTTON2, layout), 203u);
    EXPECT_EQ(Show(query, IDB_QUERY_BUTTON1, layout), 201u);
    std::vector<os2::testing::ShownDialog> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Question");
    EXPECT_EQ(boxes[0].id, 200u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_TRUE(layout.button1Visible);
    EXPECT_TRUE(layout.button2Visible);
    EXPECT_EQ(layout.panelWhileOpen, 42u);
    EXPECT_EQ(CurrentHelpPanel, 0u);
    bool labelled = false;
    for (const os2::testing::ShownControl& control : boxes[0].controls)
        labelled = labelled || (control.id == IDB_QUERY_BUTTON2 && control.text == "~No");
    EXPECT_TRUE(labelled);
}

// The box grows upwards with its text, the buttons stay at the bottom, the text keeps its
// distance from the title bar, and the box sits in the lower-right corner.
TEST_F(QueryBoxTest, SizesItselfToItsTextInTheLowerRightCorner) {
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "Several words that will need more than one line of the box. ";
    QuerySpec shortSpec = {"~OK", "", 4, "Short", "One line."};
    QuerySpec longSpec = {"~OK", "", 4, "Long", longText.c_str()};
    Layout small, large;
    Show(shortSpec, IDB_QUERY_BUTTON1, small);
    Show(longSpec, IDB_QUERY_BUTTON1, large);

    LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    for (const Layout* layout : {&small, &large}) {
        EXPECT_EQ(layout->box.x + layout->box.cx, screenWidth);
        EXPECT_EQ(layout->box.y, 0);
    }
    EXPECT_GT(large.box.cy, small.box.cy);
    EXPECT_GT(large.text.cy, small.text.cy);
    EXPECT_EQ(large.button1.y, small.button1.y);
    EXPECT_EQ(large.text.y, small.text.y);
    EXPECT_EQ(large.box.cy - (large.text.y + large.text.cy),
              small.box.cy - (small.text.y + small.text.cy));
    // One label: the second button is hidden, the first and Help stay where they were.
    EXPECT_TRUE(small.button1Visible);
    EXPECT_FALSE(small.button2Visible);
    EXPECT_LT(small.button1.x, small.help.x);
}

// Empty lines take a line's height too.
TEST_F(QueryBoxTest, LineFeedsAddLines) {
    QuerySpec one = {"~OK", "", 4, "One", "Line"};
    QuerySpec three = {"~OK", "", 4, "Three", "Line\n\nLine"};
    Layout a, b;
    Show(one, IDB_QUERY_BUTTON1, a);
    Show(three, IDB_QUERY_BUTTON1, b);
    EXPECT_EQ(b.text.cy, 3 * a.text.cy);
}

// Without answer buttons the cancel command closes the box, answering neither button.
TEST_F(QueryBoxTest, BoxWithoutAnswersClosesOnCancel) {
    Script({{"Manual Command-Prompt Boot", DID_CANCEL}});
    ULONG answer = QueryManualBoot(owner);
    EXPECT_NE(answer, 201u);
    EXPECT_NE(answer, 203u);
    std::vector<os2::testing::ShownDialog> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    for (const os2::testing::ShownControl& control : boxes[0].controls) {
        if (control.id == IDB_HELP) {
            EXPECT_EQ(control.text, "Help");
        }
    }
    EXPECT_EQ(CurrentHelpPanel, 0u);
}

// Every box of the installer: title, labels and panel as the user sees them.
TEST_F(QueryBoxTest, TheInstallersBoxes) {
    struct Case {
        ULONG (*show)(HWND);
        const char* title;
        const char* button1;
        const char* button2;
        ULONG panel;
    } cases[] = {
        {QueryWhereToInstall, "Where To Install?", "Use ~OS/2", "~Manual", 2},
        {QuerySuccessfulInstall, "Successful Install", "~OK", nullptr, 4},
        {QueryLockedFiles, "Locked Files", "~Automatic", "~Manual", 5},
        {QueryWhenToShutdown, "When To Shutdown?", "~Shutdown", "~Do It Later", 6},
        {QueryManualInstall, "Manual Install", "~Continue", "E~xit", 7},
        {QueryInstallFailed, "Install Failed!", "E~xit", nullptr, 8},
        {QueryWrongVersion, "Wrong Product Version!", "E~xit", nullptr, 9},
        {QueryRestoreConfigSys, "Manually Restore CONFIG.SYS", "~Ok", nullptr, 13},
        {QueryDeinstallIntro, "Deinstall Introduction", "~Continue", "E~xit", 31},
        {QuerySuccessfulDeinstall, "Successful Deinstall", "~OK", nullptr, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ULONG panel = 0;
        bool visible2 = false;
        std::string label1, label2;
        dialogs.Answer([&](const os2::testing::ShownDialog& shown) {
            EXPECT_EQ(shown.title, c.title);
            ExpectClearOfFrame(shown);
            panel = CurrentHelpPanel;
            visible2 = WinIsWindowVisible(WinWindowFromID(shown.hwnd, IDB_QUERY_BUTTON2));
            for (const os2::testing::ShownControl& control : shown.controls) {
                if (control.id == IDB_QUERY_BUTTON1)
                    label1 = control.text;
                if (control.id == IDB_QUERY_BUTTON2)
                    label2 = control.text;
            }
            os2::testing::PressButton(IDB_QUERY_BUTTON1)(shown);
        });
        EXPECT_EQ(c.show(owner), 201u);
        EXPECT_EQ(panel, c.panel);
        EXPECT_EQ(label1, c.button1);
        EXPECT_EQ(visible2, c.button2 != nullptr);
        if (c.button2) {
            EXPECT_EQ(label2, c.button2);
        }
    }
}

} // namespace
