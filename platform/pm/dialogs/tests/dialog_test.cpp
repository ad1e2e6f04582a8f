// Dialogs from templates: size and place in dialog units, WM_INITDLG, check boxes by click,
// Space and mnemonic, the keys of dialogs, help requests, bitmap statics, modal loops and
// missing templates.
#include "dlgtestenv.h"
#include "msgsequence.h"

#include <algorithm>

namespace dlgtest {
namespace {

using os2::testing::ClickWindow;
using os2::testing::Delivery;
using os2::testing::MessageRecorder;
using os2::testing::TypeKey;

// A dialog of the settings dialog's shape.
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// Order counts here: 208 comes first and has WS_TABSTOP, so it is the dialog's first tab stop and
// gets the initial focus. The group box 207 spans y 21 to 92 and so shares its room with check
// boxes 203 to 206 and 211, which the overdrawing test relies on.
const DLGITEM SettingsItems[] = {
    // id  kind       x   y   cx  cy  text              style
    {208, WC_BUTTON, 47, 1, 40, 14, "~Dismiss", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, nullptr},
    {207, WC_STATIC, 4, 21, 81, 71, "Charts", SS_GROUPBOX | WS_VISIBLE, nullptr},
    {203, WC_BUTTON, 12, 60, 64, 10, "~CPU/Swap", kCheck, nullptr},
    {204, WC_BUTTON, 12, 48, 64, 10, "IP ~Pkts", kCheck, nullptr},
    {205, WC_BUTTON, 12, 36, 64, 10, "IP ~Thru", kCheck, nullptr},
    {206, WC_BUTTON, 12, 24, 64, 10, "TCP ~GvB", kCheck, nullptr},
    {209, WC_BUTTON, 5, 97, 79, 10, "~Startup About", kCheck, nullptr},
    {210, WC_BUTTON, 3, 1, 40, 14, "Help", BS_PUSHBUTTON | BS_HELP | WS_TABSTOP | WS_VISIBLE,
     nullptr},
    {211, WC_BUTTON, 12, 72, 71, 10, "~Memory/Swap", kCheck, nullptr},
};
// The four numbers are x, y, cx and cy in dialog units. In these tests one unit comes to two pels
// both ways, so 90 x 112 gives an area of 180 x 224 pels.
const DLGTEMPLATE SettingsShape = {200,
                                   "Settings",
                                   94,
                                   7,
                                   90,
                                   112,
                                   FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                   FCF_TITLEBAR | FCF_SYSMENU,
                                   nullptr,
                                   DLGITEMS(SettingsItems)};

// A dialog with a default button, a plain one and a bitmap.
const ULONG BitmapPalette[256] = {0x000000, 0xFF0000, 0x00FF00};
// Each byte is an index into the palette above: 1 is red (0xFF0000), 2 is green (0x00FF00). The
// three rows differ, so a test can tell which way up the bitmap is drawn.
const BYTE BitmapBits[] = {
    // 6 x 3, rows padded to 8 bytes, bottom row first
    1, 1, 1, 1, 1, 1, 0, 0, //
    2, 2, 2, 2, 2, 2, 0, 0, //
    1, 2, 1, 2, 1, 2, 0, 0,
};
// The 6 x 3 pels given here become the size of a static that shows the bitmap, whatever size its
// template item asks for.
const BITMAPRES TestBitmap = {6, 3, BitmapPalette, BitmapBits};

// No item has WS_GROUP, so the arrow keys run through the three buttons as one group. The static
// 304 has no WS_TABSTOP and is passed over by Tab. Its text "#7" is a resource id, which must
// match the RT_BITMAP entry in the table below.
const DLGITEM QuestionItems[] = {
    {301, WC_BUTTON, 10, 5, 50, 14, "~Go", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE,
     nullptr},
    {302, WC_BUTTON, 70, 5, 50, 14, "~Other", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, nullptr},
    {303, WC_BUTTON, 10, 30, 80, 10, "~Remember", kCheck, nullptr},
    {304, WC_STATIC, 100, 30, 20, 16, "#7", SS_BITMAP | WS_VISIBLE, nullptr},
};
const DLGTEMPLATE QuestionShape = {300,
                                   "Question",
                                   10,
                                   10,
                                   140,
                                   60,
                                   FS_DLGBORDER | FS_SCREENALIGN | WS_VISIBLE,
                                   FCF_TITLEBAR | FCF_SYSMENU,
                                   nullptr,
                                   DLGITEMS(QuestionItems)};

// The resource table has no bitmap 99, so the static finds nothing to load, answers TRUE to
// WM_CREATE and thereby refuses to be made.
const DLGITEM BrokenItems[] = {
    {401, WC_STATIC, 0, 0, 20, 16, "#99", SS_BITMAP | WS_VISIBLE, nullptr},
};
const DLGTEMPLATE BrokenShape = {
    400, "Broken", 0, 0, 50, 50, FS_DLGBORDER, FCF_TITLEBAR, nullptr, DLGITEMS(BrokenItems)};

// Ids are looked up per resource type. The failure tests depend on what is absent: there is no
// dialog 999 and no bitmap 99, so adding either would break them.
const RESOURCEENTRY TestResources[] = {
    {RT_DIALOG, 200, &SettingsShape},
    {RT_DIALOG, 300, &QuestionShape},
    {RT_DIALOG, 400, &BrokenShape},
    {RT_BITMAP, 7, &TestBitmap},
};
RESOURCE_TABLE(TestResources);

// Fixture for dialogs loaded from the table above. Messages are recorded as RecordingDlgProc gets
// them; a test clears the record with Seen().clear() before the step it wants to judge.
class Dialogs : public DialogTest {
  protected:
    // Loads a template by id and pumps, so that posted messages and painting are done before the
    // caller reads sizes, focus or pels. The caller destroys the dialog. A failed load is reported
    // but does not stop the test, and the null handle is returned.
    HWND Open(ULONG id, PVOID params = nullptr) {
        HWND hwnd = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, id, params);
        EXPECT_NE(hwnd, NULLHANDLE);
        Pump();
        return hwnd;
    }
    // The reports recorded since the last Seen().clear(), or since the test began if there was
    // none.
    static std::vector<Message> Controls() { return SeenOf(WM_CONTROL); }
};

// Only the address of params matters: it must come through WinLoadDlg to WM_INITDLG unchanged.
TEST_F(Dialogs, SettingsShapeComesUpAtItsSizeInDialogUnits) {
    int params = 0;
    HWND dlg = Open(200, &params);
    // The template's 180 x 224 pels, with the 3-pel dialog border around them and the 20-pel
    // title bar above.
    SWP swp = PosOf(dlg);
    // Width is 180 + 2 * 3 = 186, height 224 + 2 * 3 + 20 = 250. The position is that of the whole
    // frame, simply doubled from the template: 94 gives 188 and 7 gives 14, with no border taken
    // off.
    EXPECT_EQ(swp.cx, 186);
    EXPECT_EQ(swp.cy, 250);
    EXPECT_EQ(swp.x, 188);
    EXPECT_EQ(swp.y, 14);
    EXPECT_TRUE(WinIsWindowVisible(dlg));

    SWP memory = PosOf(WinWindowFromID(dlg, 211));
    // A control's position counts from the frame's corner, so the border is added after scaling: x
    // is 12 * 2 + 3 = 27, y is 72 * 2 + 3 = 147. Sizes are only scaled, 71 x 10 giving 142 x 20.
    EXPECT_EQ(memory.x, 3 + 24);
    EXPECT_EQ(memory.y, 3 + 144);
    EXPECT_EQ(memory.cx, 142);
    EXPECT_EQ(memory.cy, 20);

    // WM_INITDLG carries the creation data and the first tab stop; the system then gives that
    // control the focus.
    auto inits = SeenOf(WM_INITDLG);
    // Must be an ASSERT, since the lines below read the first element.
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].mp2, &params);
    EXPECT_EQ(HWNDFROMMP(inits[0].mp1), WinWindowFromID(dlg, 208));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 208));
    WinDestroyWindow(dlg);
}

// A template counts in the area that the frame leaves inside its border and below its title
// bar: the frame grows around it, and controls at its very edges stay clear of the frame's parts
// and are drawn whole.
TEST_F(Dialogs, TemplateAreaLiesInsideTheBorderAndBelowTheTitleBar) {
    // The items touch all four edges of a 100 x 50 template: 1 sits in the lower left corner, 3
    // ends at 80 + 20 = 100, and 2 ends at 40 + 10 = 50. Any error in the frame's allowance
    // therefore puts one of them under a frame part.
    static const DLGITEM items[] = {
        {1, WC_BUTTON, 0, 0, 20, 10, "~Low", kCheck, nullptr},
        {2, WC_STATIC, 0, 40, 100, 10, "Top line", SS_TEXT | DT_LEFT | DT_TOP | WS_VISIBLE,
         nullptr},
        {3, WC_BUTTON, 80, 0, 20, 10, "~Right", kCheck, nullptr},
    };
    // border and title are the pels the frame is expected to add: border on each side, title once
    // at the top.
    struct Case {
        const char* name;
        ULONG style;
        ULONG fcf;
        LONG border, title;
    };
    // The third case has no FCF_TITLEBAR, yet the system menu and close button still take the same
    // 20-pel strip. The last shows that a frame without parts adds nothing.
    const Case cases[] = {
        {"dialog border, title bar, system menu", FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 3, 20},
        {"thin border, title bar", FS_BORDER, FCF_TITLEBAR, 1, 20},
        {"sizing border, system menu, close button", FS_SIZEBORDER, FCF_SYSMENU | FCF_CLOSEBUTTON,
         4, 20},
        {"no frame parts", 0, 0, 0, 0},
    };
    const uint32_t background =
        static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ULONG style = c.style | WS_VISIBLE;
        // Built anew for each case so that only the frame's style and flags differ. It is a local,
        // and the dialog made from it is destroyed before the iteration ends.
        const DLGTEMPLATE tmpl = {9,  "Edges", 10,    10,      100,
                                  50, style,   c.fcf, nullptr, DLGITEMS(items)};
        HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        Pump();
        SWP swp = PosOf(dlg);
        // With the dialog border this is 200 + 6 = 206 by 100 + 6 + 20 = 126 pels; with the sizing
        // border 208 by 128.
        EXPECT_EQ(swp.cx, 200 + 2 * c.border);
        EXPECT_EQ(swp.cy, 100 + 2 * c.border + c.title);
        EXPECT_EQ(PosOf(WinWindowFromID(dlg, 1)).x, c.border);
        EXPECT_EQ(PosOf(WinWindowFromID(dlg, 1)).y, c.border);
        // 40 and 20 are the pels of a 20-unit width and a 10-unit height. The right edge of item 3
        // must meet the inside of the border, and the top edge of item 2 the underside of the
        // title bar.
        EXPECT_EQ(PosOf(WinWindowFromID(dlg, 3)).x + 40, swp.cx - c.border);
        EXPECT_EQ(PosOf(WinWindowFromID(dlg, 2)).y + 20, swp.cy - c.border - c.title);
        // The program's view of it: the frame's client area is the template's.
        RECTL area = {0, 0, swp.cx, swp.cy};
        // TRUE asks for the client rectangle of a given frame rectangle; the result replaces the
        // input in area.
        WinCalcFrameRect(dlg, &area, TRUE);
        EXPECT_EQ(area.xRight - area.xLeft, 200);
        EXPECT_EQ(area.yTop - area.yBottom, 100);
        std::vector<std::string> faults = os2::testing::ControlsUnderFrame(dlg);
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(faults.empty()) << faults.front();
        // The top line is drawn whole: its top row shows the dialog's background, not the title
        // bar, and its text shows below.
        HWND top = WinWindowFromID(dlg, 2);
        // Window rows count from the bottom, so row 19 is the top row of this 200 x 20 static.
        // covered counts foreign pels in that row alone, ink those in the whole static.
        int covered = 0, ink = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 200; ++x) {
                bool plain = PelOf(top, x, y) == background;
                covered += y == 19 && !plain;
                ink += !plain;
            }
        }
        EXPECT_EQ(covered, 0);
        EXPECT_GT(ink, 20);
        WinDestroyWindow(dlg);
    }
}

TEST_F(Dialogs, FocusSetInInitDlgIsKept) {
    // Static because the procedure below must convert to a plain function pointer, which a lambda
    // with captures cannot do.
    static HWND wanted;
    auto proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_INITDLG) {
            wanted = WinWindowFromID(hwnd, 205);
            WinSetFocus(HWND_DESKTOP, wanted);
            // TRUE tells the system that the procedure has set the focus itself. Otherwise the
            // focus would go to 208, the first tab stop, as in the first test.
            return MRFROMLONG(TRUE);
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    };
    HWND dlg = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, proc, NULLHANDLE, 200, nullptr);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), wanted);
    WinDestroyWindow(dlg);
}

// How a case operates its check box; the failure trace prints the value as a number, 0 to 2 in
// this order.
enum class Way { Click, Space, Mnemonic };

// One dialog serves all the cases, so check states carry over from one to the next and each case
// compares with the state it found.
TEST_F(Dialogs, CheckBoxesToggleAndReportTheirIds) {
    struct Case {
        ULONG id;
        Way way;
        char mnemonic;
    };
    // 211 and 209 come up twice: the click takes them from 0 to 1, the mnemonic later back to 0,
    // so both directions are covered. 'M' and 't' stand against "~Memory" and "~Thru", which shows
    // that case is ignored.
    const Case cases[] = {
        {203, Way::Click, 0},      {211, Way::Click, 0},      {209, Way::Click, 0},
        {204, Way::Space, 0},      {206, Way::Space, 0},      {205, Way::Mnemonic, 't'},
        {211, Way::Mnemonic, 'M'}, {209, Way::Mnemonic, 's'},
    };
    HWND dlg = Open(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "control " << c.id << " way " << int(c.way));
        HWND box = WinWindowFromID(dlg, c.id);
        ULONG before = WinQueryButtonCheckstate(dlg, c.id);
        // Drops what opening the dialog and earlier cases left behind, so that the single report
        // counted below belongs to this case.
        Seen().clear();
        switch (c.way) {
        case Way::Click: {
            // The middle of the box in its own coordinates, then mapped to the desktop, because
            // ClickAt takes desktop points.
            POINTL at = {PosOf(box).cx / 2, PosOf(box).cy / 2};
            WinMapWindowPoints(box, HWND_DESKTOP, &at, 1);
            os2::testing::ClickAt(at.x, at.y);
            break;
        }
        case Way::Space:
            // Space acts on the control that has the focus, so the box must get it first.
            WinSetFocus(HWND_DESKTOP, box);
            TypeKey(VK_SPACE, ' ');
            break;
        case Way::Mnemonic:
            // The focus starts on another control, so the check further down proves that the
            // mnemonic moved it to the box as well as toggling it.
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 208));
            TypeKey(0, c.mnemonic);
            break;
        }
        Pump();
        EXPECT_EQ(WinQueryButtonCheckstate(dlg, c.id), before ? 0u : 1u);
        auto reports = Controls();
        ASSERT_EQ(reports.size(), 1u);
        // WM_CONTROL packs the control's id in the low half of mp1 and the notification code in
        // the high half; mp2 holds the control's window.
        EXPECT_EQ(SHORT1FROMMP(reports[0].mp1), c.id);
        EXPECT_EQ(SHORT2FROMMP(reports[0].mp1), BN_CLICKED);
        EXPECT_EQ(HWNDFROMMP(reports[0].mp2), box);
        if (c.way != Way::Click) {
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), box);
        }
    }
    WinDestroyWindow(dlg);
}

// Setting 1 twice tells setting from toggling: the answers are 0, then 1, and the state stays 1.
// The pump before the last check gives a posted report the chance to show up.
TEST_F(Dialogs, SetCheckAnswersThePreviousStateWithoutReporting) {
    HWND dlg = Open(200);
    EXPECT_EQ(WinCheckButton(dlg, 203, 1), 0u);
    EXPECT_EQ(WinCheckButton(dlg, 203, 1), 1u);
    EXPECT_EQ(WinQueryButtonCheckstate(dlg, 203), 1u);
    EXPECT_EQ(WinCheckButton(dlg, 203, 0), 1u);
    Pump();
    EXPECT_TRUE(Controls().empty());
    WinDestroyWindow(dlg);
}

TEST_F(Dialogs, KeysOfTheDialog) {
    struct Case {
        const char* name;
        // Id of the control that has the focus when the key is typed.
        ULONG focusId;
        USHORT vk;
        unsigned modifiers;
        ULONG expectMsg; // WM_COMMAND or WM_HELP, 0 for none
        // For WM_COMMAND the id of the button, or DID_CANCEL; for WM_HELP by F1 the id of the
        // dialog itself, 300.
        ULONG expectId;
        ULONG expectFocus; // 0: unchanged
    };
    // Enter depends on the focus: from check box 303 it goes to the default button 301, but from
    // push button 302 to that button. Tab from 303 and Up from 301 both pass over static 304 when
    // they wrap.
    const Case cases[] = {
        {"Esc sends the cancel command", 303, VK_ESC, 0, WM_COMMAND, DID_CANCEL, 0},
        {"Enter presses the default button", 303, VK_NEWLINE, 0, WM_COMMAND, 301, 0},
        {"Enter presses the focused push button", 302, VK_NEWLINE, 0, WM_COMMAND, 302, 0},
        {"F1 asks for help", 303, VK_F1, 0, WM_HELP, 300, 0},
        {"Tab moves to the next tab stop", 301, VK_TAB, 0, 0, 0, 302},
        {"Tab wraps around", 303, VK_TAB, 0, 0, 0, 301},
        {"Shift+Tab moves back", 302, VK_BACKTAB, os2::display::ModShift, 0, 0, 301},
        {"Down moves within the group", 301, VK_DOWN, 0, 0, 0, 302},
        {"Up wraps within the group", 301, VK_UP, 0, 0, 0, 303},
    };
    HWND dlg = Open(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus is set anew for each case, so no case depends on where the one before left it.
        // The record is cleared only afterwards, so messages sent during the focus change do not
        // count.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, c.focusId));
        Seen().clear();
        TypeKey(c.vk, 0, c.modifiers);
        Pump();
        // Both kinds of answer go into one list, so a key that gave a command and a help request
        // together would fail on the count.
        std::vector<Message> answers = SeenOf(WM_COMMAND);
        for (const Message& m : SeenOf(WM_HELP)) {
            answers.push_back(m);
        }
        if (c.expectMsg) {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].msg, c.expectMsg);
            EXPECT_EQ(SHORT1FROMMP(answers[0].mp1), c.expectId);
        } else {
            EXPECT_TRUE(answers.empty());
        }
        // Cases that expect a command or help also check that the key left the focus where it was.
        HWND expectedFocus = WinWindowFromID(dlg, c.expectFocus ? c.expectFocus : c.focusId);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), expectedFocus);
    }
    WinDestroyWindow(dlg);
}

TEST_F(Dialogs, PushButtonsCommandOrAskForHelp) {
    HWND dlg = Open(200);
    HWND help = WinWindowFromID(dlg, 210), ok = WinWindowFromID(dlg, 208);
    // The buttons are watched along with the dialog so that the last step can see BM_CLICK arrive
    // at the button before the command is posted to the dialog.
    MessageRecorder recorder({dlg, help, ok}, {WM_COMMAND, WM_HELP, WM_CONTROL, BM_CLICK});
    // A button posts its owner the help request or the command, telling it came by the pointer.
    ClickWindow(help);
    Pump();
    EXPECT_TRUE(recorder.Matches({
        {dlg, WM_HELP, Delivery::Posted, MPFROMSHORT(210), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)},
    }));

    // The expected lists describe one step each, so the record is emptied in between.
    recorder.Clear();
    ClickWindow(ok);
    Pump();
    EXPECT_TRUE(recorder.Matches({
        {dlg, WM_COMMAND, Delivery::Posted, MPFROMSHORT(208),
         MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)},
    }));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ok);

    // BM_CLICK acts as a click, not by the pointer.
    recorder.Clear();
    // The click is sent, so it is handled before WinSendMsg returns; the command it causes is
    // posted and reaches the dialog in the pump. The second half of mp2 is FALSE here, where a
    // real click gives TRUE.
    WinSendMsg(ok, BM_CLICK, MPVOID, MPVOID);
    Pump();
    EXPECT_TRUE(recorder.Matches({
        {ok, BM_CLICK, Delivery::Sent},
        {dlg, WM_COMMAND, Delivery::Posted, MPFROMSHORT(208),
         MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)},
    }));
    WinDestroyWindow(dlg);
}

TEST_F(Dialogs, NoPointerFocusButtonLeavesTheFocus) {
    // The help button is first in the list and a tab stop, so it would have the focus when the
    // dialog opens. The test therefore moves the focus to the other button before it clicks.
    static const DLGITEM items[] = {
        {1, WC_BUTTON, 5, 5, 40, 14, "Help",
         BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP | WS_VISIBLE, nullptr},
        {2, WC_BUTTON, 50, 5, 40, 14, "~Install", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, nullptr},
    };
    static const DLGTEMPLATE tmpl = {
        9, "T", 10, 10, 100, 40, FS_DLGBORDER | WS_VISIBLE, FCF_TITLEBAR, nullptr, DLGITEMS(items)};
    HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
    Pump();
    HWND install = WinWindowFromID(dlg, 2);
    WinSetFocus(HWND_DESKTOP, install);
    ClickWindow(WinWindowFromID(dlg, 1));
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), install);
    // Proves that the click did reach the button; an unchanged focus alone would also result from
    // a click that missed.
    EXPECT_EQ(SeenOf(WM_HELP).size(), 1u);
    WinDestroyWindow(dlg);
}

TEST_F(Dialogs, DefaultButtonIsDrawnHeavier) {
    // Row 10 lies well inside the 28-pel height of the buttons, clear of their corners. The
    // default button is black in columns 0 and 1, the plain one not in column 1.
    HWND dlg = Open(300);
    // The outermost pels of the edge: black for the default button, grey for the other.
    EXPECT_EQ(PelOf(WinWindowFromID(dlg, 301), 0, 10), 0x000000u);
    EXPECT_EQ(PelOf(WinWindowFromID(dlg, 301), 1, 10), 0x000000u);
    EXPECT_NE(PelOf(WinWindowFromID(dlg, 302), 1, 10), 0x000000u);
    WinDestroyWindow(dlg);
}

// Statics never paint over the controls that lie above them: the frame's title bar, or the
// check boxes inside a group box.
TEST_F(Dialogs, StaticsStayBeneathTitleBarAndControls) {
    // The static fills the whole 100 x 60 template and has a large font, so it borders directly on
    // the title bar.
    static const DLGITEM items[] = {
        {1, WC_STATIC, 0, 0, 100, 60, "Banner", SS_TEXT | DT_CENTER | DT_VCENTER | WS_VISIBLE,
         "36.Tms Rmn"},
    };
    static const DLGTEMPLATE tmpl = {9,
                                     "Banner",
                                     10,
                                     10,
                                     100,
                                     60,
                                     FS_DLGBORDER | WS_VISIBLE,
                                     FCF_TITLEBAR | FCF_SYSMENU,
                                     nullptr,
                                     DLGITEMS(items)};
    HWND banner = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
    Pump();
    HWND title = WinWindowFromID(banner, FID_TITLEBAR);
    ASSERT_NE(title, NULLHANDLE);
    SWP t = PosOf(title);
    // Only the static is repainted, after the title bar has already been drawn. Anything it
    // painted outside its own visible part would stay on the screen and show in the check below.
    WinInvalidateRect(WinWindowFromID(banner, 1), nullptr, FALSE);
    Pump();
    EXPECT_EQ(PelOf(banner, t.x + t.cx - 4, t.y + t.cy / 2),
              static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
    WinDestroyWindow(banner);

    HWND dlg = Open(200);
    // A group box fills its whole inside with the dialog's background when it paints. Only the
    // WS_CLIPSIBLINGS that statics set on creation keeps that fill off the check boxes above it.
    WinInvalidateRect(WinWindowFromID(dlg, 207), nullptr, FALSE);
    Pump();
    // The inside of the check square of a box within the group.
    HWND box = WinWindowFromID(dlg, 204);
    // Column 7 falls inside the check square, which is white while unchecked. Had the group box
    // painted over it, the grey dialog background would show instead.
    EXPECT_EQ(PelOf(box, 7, PosOf(box).cy / 2), 0xFFFFFFu);
    WinDestroyWindow(dlg);
}

// Pointer input through the headless display, at desktop points.
void PostMouse(os2::display::EventKind kind, POINTL at) {
    // Kept across calls, so each event is stamped one second after the one before and the times
    // keep rising from test to test.
    static uint32_t clock = 0;
    clock += 1000;
    os2::display::Event ev;
    ev.kind = kind;
    ev.x = at.x;
    ev.y = at.y;
    // Presses and releases name button 1; a motion names none.
    ev.button = kind == os2::display::EventKind::Motion ? 0 : 1;
    ev.timeMs = clock;
    // This only queues the event; windows see it once the caller pumps. The current driver must be
    // the headless one.
    os2::display::AsHeadless(os2::pm::CurrentDriver())->PostEvent(ev);
}

// A template's controls lie below the title bar and inside the border, but a program may move a
// control anywhere. The frame's title bar, system-menu button and border stay above such a
// control: drawn over it, given the pointer before it, and kept on top when it is raised.
class FrameOverControls : public Dialogs {
  protected:
    // The 90 x 50 template gives an area of 180 x 100 pels. The dialog is first checked as laid
    // out, with nothing under the frame, and then the check box is moved so that it overlaps the
    // frame. The ASSERTs keep a test body from running without its windows.
    void SetUp() override {
        Dialogs::SetUp();
        static const DLGITEM items[] = {
            {1, WC_BUTTON, 0, 30, 90, 10, "~Beneath", kCheck, nullptr},
            {2, WC_BUTTON, 5, 5, 40, 14, "~Dismiss", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
             nullptr},
        };
        static const DLGTEMPLATE tmpl = {9,
                                         "Overlapped Title",
                                         20,
                                         20,
                                         90,
                                         50,
                                         FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS,
                                         FCF_TITLEBAR | FCF_SYSMENU,
                                         nullptr,
                                         DLGITEMS(items)};
        dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        box = WinWindowFromID(dlg, 1);
        title = WinWindowFromID(dlg, FID_TITLEBAR);
        ASSERT_NE(title, NULLHANDLE);
        EXPECT_TRUE(os2::testing::ControlsUnderFrame(dlg).empty());
        // Across the whole frame, reaching 13 pels up into the title bar.
        WinSetWindowPos(box, NULLHANDLE, 0, PosOf(title).y - 7, PosOf(dlg).cx, 20,
                        SWP_MOVE | SWP_SIZE);
        // Five rows above the box's lower edge. The box starts 7 pels below the title bar, so this
        // row crosses the box and the side borders but not the title bar.
        beside = PosOf(box).y + 5;
        Pump();
    }
    void TearDown() override {
        // Destroys the children too, box and title included, and comes before the base class takes
        // down its own part.
        WinDestroyWindow(dlg);
        Dialogs::TearDown();
    }

    // The title bar shows its colour at its right end and ink of its text in its middle.
    void ExpectTitleBarWhole() {
        SWP t = PosOf(title);
        uint32_t titleColour =
            static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
        // The box reaches 13 pels up into the title bar, so the row at half height and row 1 are
        // both places where it would show through. The right end is used because the title's text
        // does not reach it.
        EXPECT_EQ(PelOf(title, t.cx - 3, t.cy / 2), titleColour);
        EXPECT_EQ(PelOf(title, t.cx - 3, 1), titleColour);
        // Counts foreign pels in the middle half of the width, leaving out two rows at top and
        // bottom so that edge lines do not pass for text.
        int ink = 0;
        for (int y = 2; y < t.cy - 2; ++y) {
            for (int x = t.cx / 4; x < t.cx * 3 / 4; ++x) {
                if (PelOf(title, x, y) != titleColour) {
                    ++ink;
                }
            }
        }
        EXPECT_GT(ink, 30) << "the title's text is drawn";
        // The dialog's outer line runs past the check box's left end.
        EXPECT_EQ(PelOf(dlg, 0, beside),
                  static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)));
    }

    // Set by SetUp for each test. box and title are children of dlg and are not destroyed
    // separately.
    HWND dlg = NULLHANDLE, box = NULLHANDLE, title = NULLHANDLE;
    LONG beside = 0; // a row of the box's
};

TEST_F(FrameOverControls, TitleBarAndBorderAreDrawnOverTheControlBeneath) {
    // Checks the premise first: without an overlap the rest would pass and prove nothing.
    ASSERT_GT(PosOf(box).y + PosOf(box).cy, PosOf(title).y) << "the box reaches under the title";
    // One entry, the box; the push button at the bottom stays clear of the frame.
    EXPECT_EQ(os2::testing::ControlsUnderFrame(dlg).size(), 1u);
    ExpectTitleBarWhole();
    // The box paints again, and is raised: the frame's parts still show.
    WinInvalidateRect(box, nullptr, FALSE);
    Pump();
    ExpectTitleBarWhole();
    // Asks for the top place among the dialog's children. The frame's parts must still end up
    // above the box, which the QW_TOP check confirms after the box has also changed its check
    // mark.
    WinSetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinCheckButton(dlg, 1, 1);
    Pump();
    ExpectTitleBarWhole();
    EXPECT_NE(WinQueryWindow(dlg, QW_TOP), box);
    // The part of the box below the title bar is the box's own.
    POINTL low = {PosOf(box).cx / 2, 1};
    // Row 1 of the box lies in the 7 rows below the title bar, so nothing of the frame covers it.
    EXPECT_EQ(WinWindowFromPoint(box, &low, FALSE), box);
}

TEST_F(FrameOverControls, PointerOnTheTitleReachesTheTitleBarAndDragsTheDialog) {
    struct Case {
        const char* name;
        POINTL inDialog;
        HWND expected;
    };
    const SWP t = PosOf(title);
    // Points are in the dialog's coordinates. The box spans the full width, so each of the first
    // three points lies within its rectangle and must still go to the frame. The last, one row
    // below the title bar, lies in the topmost row where the box is free.
    const Case cases[] = {
        {"title bar over the box", {t.x + t.cx / 2, t.y + t.cy / 2}, title},
        {"system menu over the box", {10, t.y + t.cy / 2}, WinWindowFromID(dlg, FID_SYSMENU)},
        {"border beside the box", {1, beside}, dlg},
        {"box below the title bar", {60, t.y - 1}, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINTL at = c.inDialog;
        EXPECT_EQ(WinWindowFromPoint(dlg, &at, TRUE), c.expected);
    }

    SWP before = PosOf(dlg);
    POINTL from = {t.x + t.cx / 2, t.y + t.cy / 2};
    WinMapWindowPoints(dlg, HWND_DESKTOP, &from, 1);
    PostMouse(os2::display::EventKind::ButtonDown, from);
    // Four moves of 10 right and 5 down end at 40 and -20, the distance the dialog must have
    // travelled. The release below repeats the last point and so adds nothing.
    for (int i = 1; i <= 4; ++i) {
        PostMouse(os2::display::EventKind::Motion, POINTL{from.x + 10 * i, from.y - 5 * i});
    }
    PostMouse(os2::display::EventKind::ButtonUp, POINTL{from.x + 40, from.y - 20});
    // Press, moves and release are all queued by now, so whatever tracks the drag finds its end
    // without further input.
    Pump();
    SWP after = PosOf(dlg);
    EXPECT_EQ(after.x, before.x + 40);
    EXPECT_EQ(after.y, before.y - 20);
    EXPECT_EQ(WinQueryButtonCheckstate(dlg, 1), 0u) << "the box beneath was not clicked";
    EXPECT_TRUE(Controls().empty());
}

// Text statics: where the text lands for each alignment, word wrap, and a template font.
TEST_F(Dialogs, TextStaticsAlignWrapAndTakeTheirFont) {
    constexpr ULONG kText = SS_TEXT | WS_VISIBLE;
    // Items 1 to 3 differ only in horizontal alignment, and 4 only adds a font and room for it, so
    // their ink can be compared directly. Item 5 is 80 pels wide, too narrow for its text on one
    // line.
    static const DLGITEM items[] = {
        {1, WC_STATIC, 5, 5, 100, 10, "Ab", kText | DT_LEFT | DT_VCENTER, nullptr},
        {2, WC_STATIC, 5, 20, 100, 10, "Ab", kText | DT_CENTER | DT_VCENTER, nullptr},
        {3, WC_STATIC, 5, 35, 100, 10, "Ab", kText | DT_RIGHT | DT_VCENTER, nullptr},
        {4, WC_STATIC, 5, 50, 100, 40, "Ab", kText | DT_CENTER | DT_VCENTER, "36.Tms Rmn"},
        {5, WC_STATIC, 5, 95, 40, 40, "one two three four five six", kText | DT_WORDBREAK, nullptr},
    };
    static const DLGTEMPLATE tmpl = {
        9,       "Statics",      10, 10, 120, 150, FS_DLGBORDER | WS_VISIBLE, FCF_TITLEBAR,
        nullptr, DLGITEMS(items)};
    HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &tmpl, nullptr);
    Pump();
    // The box of the pels that are not background.
    auto inked = [](HWND hwnd) {
        SWP swp = PosOf(hwnd);
        // Starts inside out, so a window without ink gives xRight = -1, less than xLeft; the
        // ASSERT_GE below relies on this. The edges found are inclusive.
        RECTL box = {swp.cx, swp.cy, -1, -1};
        for (int y = 0; y < swp.cy; ++y) {
            for (int x = 0; x < swp.cx; ++x) {
                if (PelOf(hwnd, x, y) != 0xCCCCCC) {
                    box.xLeft = std::min<LONG>(box.xLeft, x),
                    box.xRight = std::max<LONG>(box.xRight, x);
                    box.yBottom = std::min<LONG>(box.yBottom, y),
                    box.yTop = std::max<LONG>(box.yTop, y);
                }
            }
        }
        return box;
    };
    RECTL left = inked(WinWindowFromID(dlg, 1));
    RECTL centre = inked(WinWindowFromID(dlg, 2));
    RECTL right = inked(WinWindowFromID(dlg, 3));
    ASSERT_GE(left.xRight, left.xLeft) << "text is drawn";
    // The statics are 200 x 20 pels, so text at the left begins within the first few columns, text
    // at the right ends near column 199, and centred text has its middle near 100 across and 10
    // up.
    EXPECT_LT(left.xLeft, 4);
    EXPECT_GT(right.xRight, 195);
    EXPECT_NEAR((centre.xLeft + centre.xRight) / 2, 100, 4);
    EXPECT_NEAR((centre.yBottom + centre.yTop) / 2, 10, 4) << "centred vertically";

    RECTL big = inked(WinWindowFromID(dlg, 4));
    EXPECT_GT(big.yTop - big.yBottom, 2 * (centre.yTop - centre.yBottom)) << "the template font";

    RECTL wrapped = inked(WinWindowFromID(dlg, 5));
    EXPECT_GT(wrapped.yTop - wrapped.yBottom, 2 * (left.yTop - left.yBottom)) << "several lines";
    EXPECT_LT(wrapped.xRight, 80);
    // The static is 80 pels high with rows counted from the bottom, so ink above row 70 means that
    // the first line starts at the top edge.
    EXPECT_GT(wrapped.yTop, 70) << "from the top";
    WinDestroyWindow(dlg);
}

// The template asks for 20 x 16 units, which would be 40 x 32 pels; the static resizes itself to
// the bitmap when it is created. Its position still comes from the template.
TEST_F(Dialogs, BitmapStaticIsSizedByItsBitmapAndShowsIt) {
    HWND dlg = Open(300);
    HWND bitmap = WinWindowFromID(dlg, 304);
    SWP swp = PosOf(bitmap);
    EXPECT_EQ(swp.cx, 6);
    EXPECT_EQ(swp.cy, 3);
    EXPECT_EQ(swp.x, 3 + 200); // inside the dialog border
    EXPECT_EQ(swp.y, 3 + 60);
    // Checks palette and row order together. Row 0 is all index 1, row 1 all index 2, and row 2
    // alternates. Pel (1, 2) is the telling one: drawn upside down it would be red instead of
    // green.
    EXPECT_EQ(PelOf(bitmap, 0, 0), 0xFF0000u);
    EXPECT_EQ(PelOf(bitmap, 5, 1), 0x00FF00u);
    EXPECT_EQ(PelOf(bitmap, 0, 2), 0xFF0000u);
    EXPECT_EQ(PelOf(bitmap, 1, 2), 0x00FF00u);
    WinDestroyWindow(dlg);
}

TEST_F(Dialogs, MissingTemplateOrBitmapFails) {
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, 999, nullptr),
              NULLHANDLE);
    // A modal call has no handle to return, so the same failure comes back as DID_ERROR in place
    // of a dismiss value.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, 999, nullptr),
              static_cast<ULONG>(DID_ERROR));
    // A dialog whose bitmap is not among the resources cannot be made.
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, NULLHANDLE, 400, nullptr),
              NULLHANDLE);
    // Covers template 400 too: the template itself is found, but its control fails before the
    // dialog procedure is told to initialise.
    EXPECT_TRUE(SeenOf(WM_INITDLG).empty());
}

// A modal dialog: the owner is disabled while it runs, the dismiss value comes back, and
// WinDefDlgProc dismisses with the command's id.
TEST_F(Dialogs, ModalDialogDisablesItsOwnerAndReturnsTheDismissValue) {
    // Both are static so that the captureless procedure can reach them. The flag starts as true,
    // so the test fails if WM_COMMAND does not arrive at all.
    static HWND owner;
    static bool ownerEnabledInside = true;
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 500, 500, 200, 100,
                            NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    // The answer must be set up beforehand, because WinDlgBox does not return until the dialog is
    // dismissed.
    os2::testing::DialogScript script;
    script.Answer(os2::testing::PressButton(302));
    // The command arrives inside the modal loop.
    auto proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_COMMAND) {
            ownerEnabledInside = WinIsWindowEnabled(owner);
        }
        // The default procedure dismisses the dialog with the command's id, which is how 302
        // becomes the result.
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    };
    ULONG result = WinDlgBox(HWND_DESKTOP, owner, proc, NULLHANDLE, 300, nullptr);
    EXPECT_EQ(result, 302u);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    // Guards the reads of the first entry below.
    ASSERT_EQ(script.Count(), 1u);
    EXPECT_EQ(script.Shown()[0].owner, owner);
    EXPECT_EQ(script.Shown()[0].id, 300u);
    EXPECT_EQ(script.Shown()[0].title, "Question");
    WinDestroyWindow(owner);
}

TEST_F(Dialogs, EscDismissesAModalDialogWithCancel) {
    os2::testing::DialogScript script;
    // Esc becomes a command with DID_CANCEL, and the default procedure, used here directly,
    // dismisses with that id.
    script.Answer(os2::testing::PressKey(VK_ESC));
    ULONG result = WinDlgBox(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, NULLHANDLE, 300, nullptr);
    EXPECT_EQ(result, static_cast<ULONG>(DID_CANCEL));
}

// A quit that arrives while a modal dialog runs ends the dialog and is left for the program's
// own loop, so the program still ends.
TEST_F(Dialogs, QuitDuringAModalDialogReachesTheOuterLoop) {
    // Posted before the dialog exists, so the modal loop finds the quit waiting. No button or key
    // is scripted; the quit alone must end the dialog.
    WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
    ULONG result = WinDlgBox(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, NULLHANDLE, 300, nullptr);
    EXPECT_EQ(result, static_cast<ULONG>(DID_ERROR));
    QMSG qmsg;
    // WinGetMsg returns FALSE only for WM_QUIT, so this shows that the modal loop put the message
    // back or left it in the queue.
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) << "the quit is still there";
}

} // namespace
} // namespace dlgtest
