// Modal boxes on a shared desktop: the box's own system menu works while the box holds its
// program, a drag that a box interrupts ends, the windows a box disables bring it back when
// clicked, activated or closed by the host and never answer it with a key, the host's close does
// what Close does, and the activation goes back where it was.
#include "dlgtestenv.h"

namespace dlgtest {
namespace {

using os2::display::Event;
using os2::display::EventKind;
using os2::testing::DialogScript;
using os2::testing::ShownDialog;

// Every box here blocks its caller in WinMessageBox, so the lambda given to the script is the only
// place to act on a box while it is up. Results go out through captured variables and are checked
// once the call returns.
class ModalBoxes : public DialogTest {
  protected:
    // The window is created hidden, then placed, sized, shown and activated in one call, so the
    // frame made last is the active one. Tests that need another order call WinSetActiveWindow
    // afterwards.
    HWND Frame(const char* title, LONG x) {
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, title, 0, NULLHANDLE, 1, nullptr);
        WinSetWindowPos(frame, HWND_TOP, x, 400, 200, 100,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        return frame;
    }
    static os2::display::WindowId Host(HWND hwnd) { return os2::pm::DriverWindowOf(hwnd); }
    // The window's own rectangle starts at 0,0, so the middle must be mapped to desktop
    // coordinates before it can serve as a pointer position. A 200 x 100 frame at 10,400 has its
    // middle at 100,50, which maps to 110,450.
    static POINTL Centre(HWND hwnd) {
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        POINTL p = {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        return p;
    }
    // Posts one pointer event and pumps the queue, so its effects, even a box that opens and
    // closes again, have happened when this returns.
    static void Post(EventKind kind, POINTL at, os2::display::WindowId window = 0) {
        Event ev;
        ev.kind = kind;
        ev.x = at.x;
        ev.y = at.y;
        ev.button = kind == EventKind::Motion ? 0 : 1;
        ev.window = window;
        static uint32_t clock = 0;
        // The clock outlives the call and moves on 5 seconds per event (5000, 10000, ...), so two
        // presses in a row are not taken for a double click.
        ev.timeMs = clock += 5000;
        Driver()->PostEvent(ev);
        os2::pm::PumpUntilIdle(2000);
    }
};

// The script clicks no button of the box: only Close from the menu can end it. If the menu failed
// to work, the box would stay up until the watchdog ended the process.
TEST_F(ModalBoxes, TheBoxsSystemMenuWorksWhileTheBoxWaits) {
    HWND main = Frame("Main", 10);
    bool opened = false;
    DialogScript script;
    script.Answer([&](const ShownDialog& box) {
        Post(EventKind::ButtonDown, Centre(WinWindowFromID(box.hwnd, FID_SYSMENU)));
        Post(EventKind::ButtonUp, Centre(WinWindowFromID(box.hwnd, FID_SYSMENU)));
        os2::display::HeadlessDriver::WindowState menu;
        // Read before the key is typed, because choosing Close takes the menu down. The menu must
        // hold the keyboard, or the letter would not reach it.
        opened = Driver()->QueryWindow(Driver()->KeyboardWindow(), menu) &&
                 menu.info.role == os2::display::Role::Menu && menu.visible;
        os2::testing::TypeKey(0, 'c'); // ~Close
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, main, "Text", "Box", 0, MB_OK), ULONG(MBID_OK));
    EXPECT_TRUE(opened);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main);
}

// A client whose first move shows a box, as a chart does when its position cannot be saved.
int clientPresses = 0;
bool boxShown = false;
MRESULT EXPENTRY MoveBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Moves made while the window is still hidden do not count. The flag is set before the call
    // because WinMessageBox runs its own message loop, and a further WM_MOVE arriving there would
    // open a second box.
    if (msg == WM_MOVE && WinIsWindowVisible(hwnd) && !boxShown) {
        boxShown = true;
        WinMessageBox(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT), "Error Storing",
                      "SaveWindowPosition Error", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
    }
    if (msg == WM_BUTTON1DOWN)
        ++clientPresses;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The frame's drag moves the client, whose WM_MOVE opens the box in the middle of the drag. The
// button then comes up while the box is modal, so the frame must drop its capture without handling
// that release itself.
TEST_F(ModalBoxes, ADragThatABoxInterruptsEnds) {
    clientPresses = 0;
    boxShown = false;
    // Without CS_MOVENOTIFY the client would get no WM_MOVE and the box would not appear.
    WinRegisterClass(hab, "MoveBox", MoveBoxProc, CS_MOVENOTIFY, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
    HWND client = NULLHANDLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MoveBox", "Chart", 0, NULLHANDLE, 1, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 300, 200, 100,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    Pump();
    POINTL title = Centre(WinWindowFromID(frame, FID_TITLEBAR));
    DialogScript script;
    script.Answer([&](const ShownDialog& box) {
        // The button is released while the box is up, over the chart.
        Post(EventKind::ButtonUp, POINTL{title.x + 30, title.y});
        // Posted rather than sent, so the script returns first and the box's own loop handles the
        // click.
        WinPostMsg(WinWindowFromID(box.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    Post(EventKind::ButtonDown, title);
    // The box opens, is answered and closes inside this call, which is why boxShown can be tested
    // straight after it.
    Post(EventKind::Motion, POINTL{title.x + 30, title.y});
    ASSERT_TRUE(boxShown);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // Taken after the drag, which has already moved the frame from where it was placed.
    SWP before = PosOf(frame);
    // The chart takes its clicks again, and a move of the pointer no longer drags it.
    POINTL inside = Centre(client);
    Post(EventKind::ButtonDown, inside);
    Post(EventKind::ButtonUp, inside);
    // A drag still in progress would carry the frame 40 pels right and 20 up; a capture still held
    // would also have kept the press from the client.
    Post(EventKind::Motion, POINTL{inside.x + 40, inside.y + 20});
    EXPECT_EQ(clientPresses, 1);
    EXPECT_EQ(PosOf(frame).x, before.x);
    EXPECT_EQ(PosOf(frame).y, before.y);
}

TEST_F(ModalBoxes, ADisabledWindowBringsTheBoxBackAndNeverAnswersIt) {
    HWND main = Frame("Main", 10);
    HWND other = Frame("Other", 600);
    WinSetActiveWindow(HWND_DESKTOP, main);
    // closeRefused starts true because the loop below ands in the result for each window. The
    // others start false, so a script that did not run fails the test.
    bool modal = false, ownedByMain = false, backAfterHost = false, backAfterClick = false,
         rang = false, stillUp = false, closeRefused = true;
    DialogScript script;
    script.Answer([&](const ShownDialog& box) {
        os2::display::HeadlessDriver::WindowState state;
        Driver()->QueryWindow(Host(box.hwnd), state);
        modal = state.modal;
        ownedByMain = state.info.owner == Host(main);
        // The user activates the owner through the host: the box takes the activation back.
        Driver()->HostActivate(Host(main));
        os2::pm::PumpUntilIdle(2000);
        backAfterHost = WinQueryActiveWindow(HWND_DESKTOP) == box.hwnd &&
                        Driver()->KeyboardWindow() == Host(box.hwnd);
        // A click on another disabled window: the warning, and the box on top.
        Driver()->ClearBells();
        Post(EventKind::ButtonDown, Centre(other));
        Post(EventKind::ButtonUp, Centre(other));
        rang = !Driver()->Bells().empty();
        backAfterClick = Driver()->StackingOrder().back() == Host(box.hwnd) &&
                         WinQueryActiveWindow(HWND_DESKTOP) == box.hwnd;
        // Enter typed into the owner's host window goes nowhere.
        Event key;
        key.kind = EventKind::KeyDown;
        key.key = VK_NEWLINE;
        // Addressed to the owner's host window although the box has the keyboard. Had it been
        // passed on, Enter would have pressed the default button, Yes, whereas the script answers
        // No.
        key.window = Host(main);
        Driver()->PostEvent(key);
        os2::pm::PumpUntilIdle(2000);
        stillUp = WinIsWindowVisible(box.hwnd);
        // The host's close of a disabled window (a task bar's Close) closes nothing: the box
        // comes forward.
        for (HWND disabled : {main, other}) {
            // Puts the disabled window above the box first, so finding the box on top afterwards
            // shows that the close request brought it forward.
            Driver()->Raise(Host(disabled));
            Event close;
            close.kind = EventKind::CloseRequest;
            close.window = Host(disabled);
            Driver()->PostEvent(close);
            os2::pm::PumpUntilIdle(2000);
            closeRefused = closeRefused && WinIsWindowVisible(disabled) &&
                           WinIsWindowVisible(box.hwnd) &&
                           Driver()->StackingOrder().back() == Host(box.hwnd) &&
                           Driver()->KeyboardWindow() == Host(box.hwnd);
        }
        WinPostMsg(WinWindowFromID(box.hwnd, MBID_NO), BM_CLICK, MPVOID, MPVOID);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, main, "Remove?", "Deinstall Introduction", 0, MB_YESNO),
              ULONG(MBID_NO));
    EXPECT_TRUE(closeRefused);
    // The windows must still exist, not merely have been visible while the box was up.
    EXPECT_TRUE(WinIsWindow(0, main) && WinIsWindow(0, other));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(ownedByMain);
    EXPECT_TRUE(backAfterHost);
    EXPECT_TRUE(rang);
    EXPECT_TRUE(backAfterClick);
    EXPECT_TRUE(stillUp) << "a key in the owner answered the box";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main);
    EXPECT_EQ(Driver()->KeyboardWindow(), Host(main));
}

// No frame is made here, so each box stands alone on the desktop.
TEST_F(ModalBoxes, TheHostsCloseDoesWhatCloseInTheSystemMenuDoes) {
    struct Case {
        const char* name;
        ULONG style;
        ULONG expected; // what the box answers after the host's close (and a click of No)
    };
    const Case cases[] = {
        {"one button: answered by it", MB_OK, MBID_OK},
        {"with Cancel: cancelled", MB_OKCANCEL, MBID_CANCEL},
        {"answer buttons: kept open", MB_YESNO, MBID_NO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        script.Answer([](const ShownDialog& box) {
            Event close;
            close.kind = EventKind::CloseRequest;
            close.window = Host(box.hwnd);
            Driver()->PostEvent(close);
            os2::pm::PumpUntilIdle(2000);
            // The first two boxes are gone by now, answered by the close request; only the Yes/No
            // box still needs a click to let WinMessageBox return.
            if (WinIsWindowVisible(box.hwnd))
                WinPostMsg(WinWindowFromID(box.hwnd, MBID_NO), BM_CLICK, MPVOID, MPVOID);
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Box", 0, c.style), c.expected);
    }
}

// The frame made first is neither the active one nor the topmost, so the owner the host sees and
// the window that gets the activation back must differ.
TEST_F(ModalBoxes, ADesktopOwnedBoxBelongsToTheFirstWindowAndGivesTheActivationBack) {
    HWND first = Frame("First", 10);
    HWND second = Frame("Second", 300);
    WinSetActiveWindow(HWND_DESKTOP, second);
    os2::display::WindowId owner = 0;
    DialogScript script;
    script.Answer([&](const ShownDialog& box) {
        os2::display::HeadlessDriver::WindowState state;
        Driver()->QueryWindow(Host(box.hwnd), state);
        // Copied out here because the box's host window is gone once WinMessageBox returns.
        owner = state.info.owner;
        WinPostMsg(WinWindowFromID(box.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Done", "Successful Install", 0, MB_OK);
    EXPECT_EQ(owner, Host(first));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
}

// Unlike the message boxes, these dialogs are modeless: WinCreateDlg returns at once and the test
// pumps the queue itself. Neither owns the other, so destroying the second leaves the first alive.
TEST_F(ModalBoxes, ClosingOneOfTwoDialogsLeavesTheOtherActiveAndHearingItsMnemonics) {
    // The mnemonic is the letter after the tilde, so "IP ~Pkts" answers to p, not i. The check box
    // toggles itself, with no help from the dialog procedure.
    static const DLGITEM items[] = {
        {204, WC_BUTTON, 12, 48, 64, 10, "IP ~Pkts",
         BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE | WS_GROUP, nullptr},
        {210, WC_BUTTON, 3, 1, 40, 14, "OK", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, nullptr},
    };
    static const DLGTEMPLATE settings = {200,
                                         "Settings",
                                         94,
                                         7,
                                         90,
                                         80,
                                         FS_DLGBORDER | WS_VISIBLE,
                                         FCF_TITLEBAR | FCF_SYSMENU,
                                         nullptr,
                                         DLGITEMS(items)};
    HWND first = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &settings, nullptr);
    HWND second = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, RecordingDlgProc, &settings, nullptr);
    Pump();
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    WinDestroyWindow(second);
    Pump();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
    EXPECT_EQ(Driver()->KeyboardWindow(), Host(first));
    os2::testing::TypeKey(0, 'p');
    Pump();
    // The box starts unchecked, so one toggle gives 1; a key that was lost, or heard twice, would
    // leave 0.
    EXPECT_EQ(WinQueryButtonCheckstate(first, 204), 1u);
    WinDestroyWindow(first);
}

} // namespace
} // namespace dlgtest
