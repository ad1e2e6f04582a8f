// Standard frames: what WinCalcFrameRect adds, the system menu and its items, the title bar
// drag, moves by the host, the close button and how frames pass commands to the client.
#include "msgsequence.h"
#include "pm/core/framegeometry.h"
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;
using pmtest::Filtered;
using pmtest::Log;

// Drives standard frames with window calls, simulated input and host events, then checks where the
// frame ends up, which messages reach the client and what the host window shows. MakeFrame builds
// a frame around a recorder client, pumps until idle and clears the log, so a test sees only what
// it caused itself. Most tests then act, pump again and compare. The fixture's client handle
// belongs to the frame made last, so a test with two frames has to save the first one. A derived
// fixture adds two items to the system menu for the tests that choose from it.
constexpr ULONG kChartFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_CLOSEBUTTON;

class FrameTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        // CS_MOVENOTIFY is what has PM send WM_MOVE to a window of this class when it moves; the
        // tests that look for WM_MOVE at the client depend on it.
        pmtest::RegisterRecorder(hab, CS_MOVENOTIFY | CS_CLIPCHILDREN);
    }
    // A frame like a chart's: invisible at creation, then sized around a client and shown.
    HWND MakeFrame(ULONG fcf = kChartFlags, const char* title = "Chart Test") {
        // The creation flags are passed by address, and the client's handle comes back through the
        // last argument. The 110 is the frame's id, which the F1 test expects again in WM_HELP.
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, pmtest::kRecorderClass, title, 0, 0,
                                        110, &client);
        EXPECT_NE(frame, 0u);
        RECTL r{0, 0, 200, 42};
        // FALSE goes from client to frame. With the chart flags 0,0,200,42 becomes -1,-1,201,63,
        // so the frame is 202 by 64. Only the differences are used below, as the corner itself has
        // moved off zero.
        WinCalcFrameRect(frame, &r, FALSE);
        WinSetWindowPos(frame, 0, 100, 300, r.xRight - r.xLeft, r.yTop - r.yBottom,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        EXPECT_TRUE(PumpUntilIdle());
        // Creating, sizing and activating leave messages of their own. They are pumped through
        // first and then dropped, or they would be counted as the test's.
        Log().clear();
        return frame;
    }
    // A point of a frame control, in desktop coordinates.
    POINTL Middle(HWND control) {
        RECTL r;
        WinQueryWindowRect(control, &r);
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        // The rectangle is in the control's own coordinates, while the mouse helpers are given
        // desktop ones. In a frame at x 100 whose system menu spans 1 to 21, the middle is 10 in
        // the control and 111 on the desktop.
        WinMapWindowPoints(control, HWND_DESKTOP, &p, 1);
        return p;
    }
    // Overwritten by each MakeFrame; it names the client of the newest frame only.
    HWND client = 0;
};

TEST_F(FrameTest, CalcFrameRectAddsExactlyWhatTheFrameAdds) {
    struct Case {
        ULONG fcf;
        // The border counts on all four sides, the title height only at the top.
        LONG border, title;
    };
    const Case cases[] = {
        {kChartFlags, 1, 20},
        {FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 3, 20},
        {FCF_BORDER, 1, 0},
        {FCF_SIZEBORDER | FCF_TITLEBAR, 4, 20},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        HWND frame = MakeFrame(c.fcf);
        // With the chart flags this 122 by 42 client gives a frame of 9,19,133,83: one pel out on
        // each side and 20 more at the top.
        RECTL wanted{10, 20, 132, 62};
        RECTL r = wanted;
        ASSERT_TRUE(WinCalcFrameRect(frame, &r, FALSE));
        EXPECT_EQ(r.xLeft, wanted.xLeft - c.border) << c.fcf;
        EXPECT_EQ(r.yBottom, wanted.yBottom - c.border) << c.fcf;
        EXPECT_EQ(r.xRight, wanted.xRight + c.border) << c.fcf;
        EXPECT_EQ(r.yTop, wanted.yTop + c.border + c.title) << c.fcf;
        // The grown rectangle goes straight back in, so the two directions must undo each other
        // exactly.
        ASSERT_TRUE(WinCalcFrameRect(frame, &r, TRUE));
        EXPECT_EQ(r.xLeft, wanted.xLeft);
        EXPECT_EQ(r.yBottom, wanted.yBottom);
        EXPECT_EQ(r.xRight, wanted.xRight);
        EXPECT_EQ(r.yTop, wanted.yTop);
        // The client the frame lays out is the one the calculation promised.
        SWP swp;
        ASSERT_TRUE(WinQueryWindowPos(client, &swp));
        // 200 by 42 is the client size MakeFrame asked for, whatever border and title this row
        // has.
        EXPECT_EQ(swp.cx, 200) << c.fcf;
        EXPECT_EQ(swp.cy, 42) << c.fcf;
        WinDestroyWindow(frame);
    }
    // The chart flags need 2 pels across and 22 down for the frame alone, so the call has to
    // report failure for a 1 by 1 frame.
    RECTL tiny{0, 0, 1, 1};
    HWND frame = MakeFrame();
    EXPECT_FALSE(WinCalcFrameRect(frame, &tiny, TRUE)); // nothing left for a client
}

TEST_F(FrameTest, LayoutPutsTheControlsInTheTitleRow) {
    // In a height of 64 the borders take 1 at each end and the title row 20, so the row runs from
    // 43 to 63 and the client from 1 to 43. Neighbours share an edge value, which leaves no gap
    // between menu, title bar and close button.
    os2::pm::FrameLayout l = os2::pm::LayoutFrame(kChartFlags, 224, 64);
    EXPECT_EQ(l.sysMenu.xLeft, 1);
    EXPECT_EQ(l.sysMenu.xRight, 21);
    EXPECT_EQ(l.closeButton.xRight, 223);
    EXPECT_EQ(l.titleBar.xLeft, l.sysMenu.xRight);
    EXPECT_EQ(l.titleBar.xRight, l.closeButton.xLeft);
    EXPECT_EQ(l.titleRow.yTop, 63);
    EXPECT_EQ(l.client.yTop, l.titleRow.yBottom);
    EXPECT_EQ(l.client.yBottom, 1);
}

TEST_F(FrameTest, HostWindowIsNamedAndListedAsTheFrameAsks) {
    MakeFrame(kChartFlags, "Listed Frame");
    MakeFrame(FCF_TITLEBAR | FCF_BORDER, "Unlisted Frame");
    // Counts the matches, so the checks in the loop cannot pass by never being reached. Exactly
    // two also rules out a second host window with either title.
    int found = 0;
    for (auto id : Headless()->StackingOrder()) {
        os2::display::HeadlessDriver::WindowState st;
        ASSERT_TRUE(Headless()->QueryWindow(id, st));
        if (st.info.title == "Listed Frame") {
            EXPECT_EQ(st.info.taskList, os2::display::TaskList::Listed);
            EXPECT_FALSE(st.info.className.empty());
            EXPECT_TRUE(st.visible);
            ++found;
        }
        if (st.info.title == "Unlisted Frame") {
            EXPECT_EQ(st.info.taskList, os2::display::TaskList::Hidden);
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST_F(FrameTest, SystemMenuListsInsertedItemsAfterTheStandardOnes) {
    HWND frame = MakeFrame();
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_NE(sysMenu, 0u);
    // The system menu is a bar with a single item; the commands are in the submenu hanging from
    // it. That is why the item's id is looked up by position and the item then queried for its
    // submenu.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sysMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 1);
    USHORT id = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM top{};
    ASSERT_TRUE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &top));
    HWND pull = top.hwndSubMenu;
    ASSERT_NE(pull, 0u);
    // The number of standard items is not fixed here. It is only the base from which the added
    // positions are counted.
    SHORT standard = SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    ASSERT_GT(standard, 0);
    EXPECT_NE(SHORT1FROMMR(
                  WinSendMsg(pull, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(SC_CLOSE, FALSE), MPVOID)),
              static_cast<USHORT>(MIT_NONE));

    struct Added {
        USHORT style, id;
        const char* text;
    };
    const Added added[] = {{MIS_SEPARATOR, 0, nullptr},
                           {MIS_TEXT, 1001, "~Properties"},
                           {MIS_TEXT, 1002, "~Help"},
                           {MIS_SEPARATOR, 0, nullptr},
                           {MIS_TEXT, 1003, "~About"}};
    for (const Added& a : added) {
        // MIT_END puts each item after the last one, so the order of the array is the order in the
        // menu.
        MENUITEM mi{MIT_END, a.style, 0, a.id, 0, 0};
        SHORT pos = SHORT1FROMMR(WinSendMsg(pull, MM_INSERTITEM, &mi, const_cast<char*>(a.text)));
        EXPECT_NE(pos, MIT_ERROR);
    }
    // Separators count as items too, hence five more and not three.
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), standard + 5);
    for (int k = 0; k < 5; ++k) {
        USHORT itemId = SHORT1FROMMR(
            WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(standard + k), MPVOID));
        EXPECT_EQ(itemId, added[k].id);
        MENUITEM mi{};
        ASSERT_TRUE(WinSendMsg(pull, MM_QUERYITEM, MPFROM2SHORT(itemId, FALSE), &mi));
        // Items are queried by id, and both separators have id 0. Only the text items, whose ids
        // are unique, can have style and text compared.
        if (added[k].text) {
            EXPECT_EQ(mi.afStyle, MIS_TEXT);
            char text[32] = {0};
            WinSendMsg(pull, MM_QUERYITEMTEXT, MPFROM2SHORT(itemId, sizeof text), text);
            EXPECT_STREQ(text, added[k].text);
        }
    }
    // Searching submenus from the top finds the new items too.
    MENUITEM found{};
    // The second short says whether submenus are searched. Item 1003 is in the pull-down, so
    // asking the bar finds it with TRUE and not with FALSE.
    EXPECT_TRUE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(1003, TRUE), &found));
    EXPECT_FALSE(WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(1003, FALSE), &found));
    // Position 99 is past the end, and MID_ERROR keeps that apart from the id 0 of a separator.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(99), MPVOID)),
              MID_ERROR);
}

// Starts each test with a shown frame whose pull-down ends in two items of its own, and reads from
// the log which commands reached the client.
class SystemMenuChoiceTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame = MakeFrame();
        HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
        MENUITEM top{};
        WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), &top);
        pull = top.hwndSubMenu;
        // Appended in this order, 1003 becomes the last item. The tests that press Up from the
        // first item or click near the menu's foot rely on that.
        for (auto [id, text] : {std::pair<USHORT, const char*>{1001, "~Properties"},
                                std::pair<USHORT, const char*>{1003, "~About"}}) {
            MENUITEM mi{MIT_END, MIS_TEXT, 0, id, 0, 0};
            WinSendMsg(pull, MM_INSERTITEM, &mi, const_cast<char*>(text));
        }
        Log().clear();
    }
    // Picks one message sent to the client out of the log and returns the ids from the low half of
    // mp1, in order of arrival. An empty result means nothing was chosen.
    std::vector<USHORT> CommandsToClient(ULONG msg) {
        std::vector<USHORT> ids;
        for (const auto& t : Log())
            if (t.hwnd == client && t.msg == msg)
                ids.push_back(SHORT1FROMMP(t.mp1));
        return ids;
    }
    HWND frame = 0, pull = 0;
};

TEST_F(SystemMenuChoiceTest, AltSpaceOrShiftF10OpensAndAMnemonicChooses) {
    struct Case {
        const char* name;
        unsigned key;
        uint32_t ch;
        unsigned modifiers;
        bool opens;
    } cases[] = {
        {"Alt+Space", VK_SPACE, ' ', os2::display::ModAlt, true},
        {"Shift+F10 (and the Menu key)", VK_F10, 0, os2::display::ModShift, true},
        {"F10 alone", VK_F10, 0, 0, false},
        {"Ctrl+Shift+F10", VK_F10, 0, os2::display::ModShift | os2::display::ModCtrl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one frame, so a command from the row before has to go before this one is
        // judged.
        Log().clear();
        PressKey(c.key, c.ch, c.modifiers);
        ASSERT_TRUE(PumpUntilIdle());
        // BOOL is a number, so it is made a real bool before being compared with the expected one.
        EXPECT_EQ(WinIsWindowVisible(pull) != FALSE, c.opens);
        // The same key is typed in every row. With the menu open it picks Properties, 1001; with
        // the menu closed it must lead to no command at all.
        TypeChar('p');
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_FALSE(WinIsWindowVisible(pull));
        EXPECT_EQ(CommandsToClient(WM_COMMAND),
                  c.opens ? std::vector<USHORT>{1001} : std::vector<USHORT>{});
    }
}

TEST_F(SystemMenuChoiceTest, ArrowsAndEnterChooseAndEscapeCloses) {
    PressKey(VK_SPACE, ' ', os2::display::ModAlt);
    PressKey(VK_UP); // from the first item up to the last
    PressKey(VK_NEWLINE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(CommandsToClient(WM_COMMAND), std::vector<USHORT>{1003});
    PressKey(VK_SPACE, ' ', os2::display::ModAlt);
    PressKey(VK_ESC);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(WinIsWindowVisible(pull));
    // The log was not cleared after the first choice, so a count still at 1 shows that Esc added
    // no command.
    EXPECT_EQ(CommandsToClient(WM_COMMAND).size(), 1u);
}

TEST_F(SystemMenuChoiceTest, MouseOpensTheMenuAndChoosesAnItem) {
    POINTL button = Middle(WinWindowFromID(frame, FID_SYSMENU));
    Click(button.x, button.y);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(WinIsWindowVisible(pull));
    SWP swp;
    // The position is the lower left corner and y grows upwards, so the menu's top is y plus cy
    // and a point 12 pels above y lies in the lowest item.
    WinQueryWindowPos(pull, &swp);
    EXPECT_LE(swp.y + swp.cy, button.y);   // it drops down below the button
    Click(swp.x + swp.cx / 2, swp.y + 12); // the last item
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(WinIsWindowVisible(pull));
    EXPECT_EQ(CommandsToClient(WM_COMMAND), std::vector<USHORT>{1003});
}

TEST_F(SystemMenuChoiceTest, AtTheScreensFootTheMenuOpensAboveAndWaitsForAChoice) {
    // At the bottom of the desktop there is no room under the title row for the menu to drop down.
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MOVE);
    ASSERT_TRUE(PumpUntilIdle());
    Log().clear();
    POINTL button = Middle(WinWindowFromID(frame, FID_SYSMENU));
    Click(button.x, button.y);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(WinIsWindowVisible(pull));
    SWP swp;
    WinQueryWindowPos(pull, &swp);
    EXPECT_GT(swp.y, button.y); // above the button, the release lands on nothing
    EXPECT_TRUE(CommandsToClient(WM_COMMAND).empty());
    // A release that fell on the standard Close item would not show up as WM_COMMAND but as
    // WM_CLOSE at the client, so that is checked as well.
    EXPECT_TRUE(Filtered({WM_CLOSE}).empty());
    // Esc closes the menu so that the drag starts with it shut. The position in swp still serves,
    // because the frame has not moved and the menu opens in the same place.
    PressKey(VK_ESC);
    ASSERT_TRUE(PumpUntilIdle());
    // Press on the button, drag onto the last item, release: that chooses it.
    Drag(button.x, button.y, swp.x + swp.cx / 2, swp.y + 12);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(WinIsWindowVisible(pull));
    EXPECT_EQ(CommandsToClient(WM_COMMAND), std::vector<USHORT>{1003});
}

TEST_F(SystemMenuChoiceTest, MoveItemMovesByKeysUntilEnterAndEscTakesItBack) {
    SWP start;
    WinQueryWindowPos(frame, &start);
    PressKey(VK_SPACE, ' ', os2::display::ModAlt);
    TypeChar('m');
    PressKey(VK_RIGHT);
    PressKey(VK_RIGHT);
    PressKey(VK_UP);
    PressKey(VK_NEWLINE);
    ASSERT_TRUE(PumpUntilIdle());
    SWP moved;
    WinQueryWindowPos(frame, &moved);
    // Each arrow key moves the frame by 8 pels: two to the right make 16 and one up makes 8, as y
    // grows upwards.
    EXPECT_EQ(moved.x, start.x + 16);
    EXPECT_EQ(moved.y, start.y + 8);
    // One WM_MOVE for each of the three arrow keys; Enter ends the move without another.
    EXPECT_EQ(Filtered({WM_MOVE}).size(), 3u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client); // the keyboard is back
    // Keys after Enter no longer move it; a move given up with Esc returns.
    PressKey(VK_LEFT);
    PressKey(VK_SPACE, ' ', os2::display::ModAlt);
    TypeChar('m');
    PressKey(VK_DOWN);
    PressKey(VK_ESC);
    ASSERT_TRUE(PumpUntilIdle());
    SWP back;
    WinQueryWindowPos(frame, &back);
    // Compared with the place Enter settled, not with the start. The Left key in between must have
    // done nothing, and only the Down step is taken back by Esc.
    EXPECT_EQ(back.x, moved.x);
    EXPECT_EQ(back.y, moved.y);
}

TEST_F(SystemMenuChoiceTest, CloseItemClosesTheClientsWay) {
    PressKey(VK_SPACE, ' ', os2::display::ModAlt);
    TypeChar('c');
    ASSERT_TRUE(PumpUntilIdle());
    // Standard items reach the frame as system commands; the client is asked to close, and
    // its default processing ends the loop.
    std::vector<std::pair<HWND, ULONG>> expected = {{client, WM_CLOSE}};
    // WM_COMMAND is in the filter to show that Close does not also reach the client as an ordinary
    // command.
    EXPECT_EQ(Filtered({WM_CLOSE, WM_COMMAND}), expected);
    EXPECT_TRUE(QuitSeen());
}

TEST_F(FrameTest, KeysOfTheFrameCloseAndAskForHelp) {
    HWND frame = MakeFrame();
    // The keys have to go to the client first, since the test follows them from there up to the
    // frame.
    WinSetFocus(HWND_DESKTOP, client);
    MessageRecorder recorder({frame, client}, {WM_CHAR, WM_HELP, WM_SYSCOMMAND, WM_CLOSE});
    const MPARAM keyUp = MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP, 1, 0);
    PressKey(VK_F1);
    ASSERT_TRUE(PumpUntilIdle());
    // The client leaves F1 alone; the frame it reaches turns it into a help request, which
    // the client leaves alone too. Releasing the key travels the same way.
    EXPECT_TRUE(recorder.Matches({
        {client, WM_CHAR, Delivery::Posted, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0),
         MPFROM2SHORT(0, VK_F1)},
        {client, WM_CHAR, Delivery::Default},
        {frame, WM_CHAR, Delivery::Sent},
        {frame, WM_HELP, Delivery::Posted, MPFROMSHORT(110), MPFROMSHORT(CMDSRC_ACCELERATOR)},
        {client, WM_HELP, Delivery::Sent},
        {client, WM_HELP, Delivery::Default},
        {client, WM_CHAR, Delivery::Posted, keyUp},
        {client, WM_CHAR, Delivery::Default},
        {frame, WM_CHAR, Delivery::Sent},
    }));
    // Drops the F1 messages, so the next comparison starts at Alt+F4.
    recorder.Clear();
    PressKey(VK_F4, 0, os2::display::ModAlt);
    ASSERT_TRUE(PumpUntilIdle());
    // Alt+F4 is the frame's close command, which asks the client to close.
    EXPECT_TRUE(recorder.Matches({
        {client, WM_CHAR, Delivery::Posted, MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT, 1, 0),
         MPFROM2SHORT(0, VK_F4)},
        {client, WM_CHAR, Delivery::Default},
        {frame, WM_CHAR, Delivery::Sent},
        {frame, WM_SYSCOMMAND, Delivery::Posted, MPFROMSHORT(SC_CLOSE),
         MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)},
        {client, WM_CLOSE, Delivery::Posted},
        {client, WM_CLOSE, Delivery::Default},
        {client, WM_CHAR, Delivery::Posted, MPFROMSH2CH(KC_VIRTUALKEY | KC_ALT | KC_KEYUP, 1, 0)},
        {client, WM_CHAR, Delivery::Default},
        {frame, WM_CHAR, Delivery::Sent},
    }));
    // The default answer to WM_CLOSE ends the message loop but destroys nothing, so the frame is
    // still there.
    EXPECT_TRUE(WinIsWindow(hab, frame));
}

TEST_F(FrameTest, ActivationAndKeyboardPassToTheNextFrameWhenOneGoes) {
    HWND first = MakeFrame(kChartFlags, "First");
    // The next MakeFrame overwrites the client field, so this handle is kept for the last check.
    HWND firstClient = client;
    HWND second = MakeFrame(kChartFlags, "Second");
    // The second frame is active because MakeFrame shows it with SWP_ACTIVATE. The destruction
    // below has to have an active frame to act on.
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client); // activation gives the client the keys
    ASSERT_TRUE(WinDestroyWindow(second));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), firstClient);
}

TEST_F(FrameTest, ReactivatingAFrameGivesTheKeyboardBackWhereItWas) {
    HWND first = MakeFrame(kChartFlags, "First");
    // A child of the client with the focus makes the difference visible: falling back to the
    // client itself would fail the last check.
    HWND control = WinCreateWindow(client, pmtest::kRecorderClass, "", WS_VISIBLE, 0, 0, 10, 10,
                                   client, HWND_TOP, 5, nullptr, nullptr);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, control));
    HWND second = MakeFrame(kChartFlags, "Second");
    // Both frames are made at 100,300 and are 202 wide. Moved to x 600, the second no longer
    // covers the title bar that is clicked next.
    WinSetWindowPos(second, 0, 600, 300, 0, 0, SWP_MOVE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    POINTL title = Middle(WinWindowFromID(first, FID_TITLEBAR));
    Click(title.x, title.y);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), control);
}

TEST_F(FrameTest, CloseButtonClosesTheClient) {
    HWND frame = MakeFrame();
    HWND button = WinWindowFromID(frame, FID_CLOSEBUTTON);
    // The button is watched along with frame and client, so a command sent to the wrong window
    // would break the match.
    MessageRecorder recorder({frame, client, button}, {WM_COMMAND, WM_SYSCOMMAND, WM_CLOSE});
    POINTL p = Middle(button);
    Click(p.x, p.y);
    ASSERT_TRUE(PumpUntilIdle());
    // The button is the frame's close command by the pointer; the client's default processing
    // of the close ends the loop.
    EXPECT_TRUE(recorder.Matches({
        {frame, WM_SYSCOMMAND, Delivery::Posted, MPFROMSHORT(SC_CLOSE),
         MPFROM2SHORT(CMDSRC_OTHER, TRUE)},
        {client, WM_CLOSE, Delivery::Posted, MPVOID, MPVOID},
        {client, WM_CLOSE, Delivery::Default},
    }));
    EXPECT_TRUE(QuitSeen());
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrameAndTellsTheClient) {
    HWND frame = MakeFrame();
    SWP before;
    WinQueryWindowPos(frame, &before);
    POINTL p = Middle(WinWindowFromID(frame, FID_TITLEBAR));
    // The y axis points up, so minus 25 drags the frame down.
    Drag(p.x, p.y, p.x + 40, p.y - 25);
    ASSERT_TRUE(PumpUntilIdle());
    SWP after;
    WinQueryWindowPos(frame, &after);
    EXPECT_EQ(after.x, before.x + 40);
    EXPECT_EQ(after.y, before.y - 25);
    // Without this the loop below would pass on an empty log. The number of moves in a drag is
    // left open; only their receiver is fixed.
    EXPECT_FALSE(Filtered({WM_MOVE}).empty());
    for (const auto& [h, m] : Filtered({WM_MOVE}))
        EXPECT_EQ(h, client);
    // The host window follows.
    os2::display::HeadlessDriver::WindowState st;
    // Set when the title is found, as otherwise a missing host window would go unnoticed.
    bool seen = false;
    for (auto id : Headless()->StackingOrder())
        if (Headless()->QueryWindow(id, st) && st.info.title == "Chart Test") {
            EXPECT_EQ(st.info.rect.x, after.x);
            EXPECT_EQ(st.info.rect.y, after.y);
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_F(FrameTest, MoveByTheHostMovesTheFrameAndTellsTheClient) {
    HWND frame = MakeFrame();
    os2::display::Event ev;
    ev.kind = os2::display::EventKind::Moved;
    for (auto id : Headless()->StackingOrder()) {
        os2::display::HeadlessDriver::WindowState st;
        if (Headless()->QueryWindow(id, st) && st.info.title == "Chart Test")
            ev.window = id;
    }
    // Stops here if no host window has the title, so no event without a target is posted.
    ASSERT_NE(ev.window, 0u);
    ev.x = 500;
    ev.y = 20;
    Headless()->PostEvent(ev);
    ASSERT_TRUE(PumpUntilIdle());
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 500);
    EXPECT_EQ(swp.y, 20);
    // A single host event gives exactly one WM_MOVE, unlike a drag.
    EXPECT_EQ(Filtered({WM_MOVE}), (std::vector<std::pair<HWND, ULONG>>{{client, WM_MOVE}}));
}

TEST_F(FrameTest, FramePassesCommandsToItsClient) {
    HWND frame = MakeFrame();
    MessageRecorder recorder({frame, client});
    const MPARAM menu = MPFROM2SHORT(CMDSRC_MENU, FALSE);
    WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(42), menu);
    // 4242 is not one of the frame's own commands, so it is passed on. SC_CLOSE, by contrast,
    // becomes a WM_CLOSE for the client. Sent messages are handled before the call returns, so
    // nothing has to be pumped.
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(4242), menu);
    // Both go on to the client as they came, at once.
    EXPECT_TRUE(recorder.Matches({
        {frame, WM_COMMAND, Delivery::Sent, MPFROMSHORT(42), menu},
        {client, WM_COMMAND, Delivery::Sent, MPFROMSHORT(42), menu},
        {client, WM_COMMAND, Delivery::Default},
        {frame, WM_SYSCOMMAND, Delivery::Sent, MPFROMSHORT(4242), menu},
        {client, WM_SYSCOMMAND, Delivery::Sent, MPFROMSHORT(4242), menu},
        {client, WM_SYSCOMMAND, Delivery::Default},
    }));
}

TEST_F(FrameTest, FrameDrawsItsTitleBar) {
    HWND frame = MakeFrame();
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    RECTL r;
    WinQueryWindowRect(title, &r);
    uint32_t active = static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
    int background = CountPixels(title, active);
    int total = (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
    // The two bounds hold whatever the font: more than half of the bar is background, yet some
    // pels differ because text is drawn on it.
    EXPECT_GT(background, total / 2);                               // the bar itself
    EXPECT_LT(background, total);                                   // and the text on it
    EXPECT_EQ(WindowPixel(frame, 0, 0), WindowPixel(frame, 0, 10)); // the border
}

// A title too long for its bar shows its beginning: two long titles that begin alike look
// alike at the left, whatever their ends.
TEST_F(FrameTest, ALongTitleKeepsItsBeginningInView) {
    auto leftEdge = [&](const char* text) {
        HWND frame = MakeFrame(kChartFlags, text);
        HWND title = WinWindowFromID(frame, FID_TITLEBAR);
        RECTL r;
        WinQueryWindowRect(title, &r);
        std::vector<uint32_t> pixels;
        // The first 40 columns at full height, column by column. Two lists are equal only if every
        // pel at the left edge is.
        for (LONG x = 0; x < 40; ++x)
            for (LONG y = r.yBottom; y < r.yTop; ++y)
                pixels.push_back(WindowPixel(title, x, y));
        // Each frame goes before the next is made, since they all use the same place on the
        // desktop.
        WinDestroyWindow(frame);
        return pixels;
    };
    // The two titles differ only in the last six characters. Centred in a bar too short for them,
    // they would start at different places and the left edges would differ.
    std::vector<uint32_t> shorter = leftEdge("IP Thru - a-long-host-name.example.org");
    std::vector<uint32_t> longer = leftEdge("IP Thru - a-long-host-name.example.org:16161");
    EXPECT_EQ(shorter, longer);
    EXPECT_EQ(leftEdge("Chart"), leftEdge("")); // one that fits stays in the middle
}

TEST_F(FrameTest, DestroyingAFrameDestroysItsClientAndOwnedWindows) {
    HWND frame = MakeFrame();
    // Its parent is the desktop and only its owner is the frame, so it is no child. It must go
    // because of the ownership alone.
    HWND owned = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", 0, 0, 0, 5, 5, frame,
                                 HWND_TOP, 9, nullptr, nullptr);
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_TRUE(WinDestroyWindow(frame));
    for (HWND h : {frame, client, owned, sysMenu})
        EXPECT_FALSE(WinIsWindow(hab, h));
}

// The frame's former procedure, which WinSubclassWindow returns. It must be set before
// FixedFrameProc gets a message, as that calls it for every one.
PFNWP framePassOn = nullptr;

// A frame that may not be moved, as a message box without the moveable style.
MRESULT EXPENTRY FixedFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // mp1 points to the SWP about to be applied. Clearing SWP_MOVE there before passing it on
    // drops the move and keeps the size and the other flags.
    if (msg == WM_ADJUSTWINDOWPOS)
        static_cast<PSWP>(PVOIDFROMMP(mp1))->fl &= ~SWP_MOVE;
    return framePassOn(hwnd, msg, mp1, mp2);
}

TEST_F(FrameTest, AdjustingTheWindowPositionCanRefuseAMove) {
    HWND frame = MakeFrame();
    // Subclassed only after MakeFrame, whose own move to 100,300 has to go through.
    framePassOn = WinSubclassWindow(frame, FixedFrameProc);
    SWP before;
    WinQueryWindowPos(frame, &before);
    POINTL p = Middle(WinWindowFromID(frame, FID_TITLEBAR));
    Drag(p.x, p.y, p.x + 40, p.y + 40);
    ASSERT_TRUE(PumpUntilIdle());
    // Asks for both at once: a place that must be refused and a size that must be taken.
    ASSERT_TRUE(WinSetWindowPos(frame, 0, 0, 0, 300, 100, SWP_MOVE | SWP_SIZE));
    SWP after;
    WinQueryWindowPos(frame, &after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.cx, 300); // the size was not refused
    EXPECT_TRUE(Filtered({WM_MOVE}).empty());
}

TEST_F(FrameTest, FrameIconReachesTheHostWindowInEveryColourSize) {
    HWND frame = MakeFrame(kChartFlags, "Iconic");
    static const ULONG pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x00000000};
    static const ULONG small[1] = {0xFF123456};
    static const ULONG mono[4] = {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0x00000000};
    static const ICONIMAGE images[] = {{2, 2, 32, pixels}, {1, 1, 32, small}, {2, 2, 1, mono}};
    // All of this is static because WM_QUERYICON must answer with the very same pointer: the frame
    // refers to the caller's icon, which therefore has to outlive it.
    static const ICONRES icon = {3, images};
    ASSERT_TRUE(WinSendMsg(frame, WM_SETICON, MPFROMP(&icon), MPVOID));
    EXPECT_EQ(PVOIDFROMMR(WinSendMsg(frame, WM_QUERYICON, MPVOID, MPVOID)), &icon);
    bool seen = false;
    for (auto id : Headless()->StackingOrder()) {
        os2::display::HeadlessDriver::WindowState st;
        if (Headless()->QueryWindow(id, st) && st.info.title == "Iconic") {
            // Three images go in and two arrive, in the same order. The assertion also guards the
            // indexing below.
            ASSERT_EQ(st.icon.size(), 2u) << "the monochrome image stays behind";
            EXPECT_EQ(st.icon[0].width, 2);
            // The pels must arrive unchanged, including the last one, whose value is all zero.
            EXPECT_EQ(st.icon[0].argb, std::vector<uint32_t>(pixels, pixels + 4));
            EXPECT_EQ(st.icon[1].height, 1);
            EXPECT_EQ(st.icon[1].argb, std::vector<uint32_t>{0xFF123456u});
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
