// The title bar (shows its frame's text, moves the frame when dragged, or hands the drag to a
// host that moves windows) and the close button (a click sends SC_CLOSE to the frame).
#include <cstdlib>
#include <cstring>

#include "hooks.h"
#include "wm.h"

namespace os2::pm {

// Gives a frame its two controls, which act on the window that is their parent. Each procedure
// makes its data at WM_CREATE and passes messages on to the default while there is none. A move of
// the frame starts from a press on the title bar or from StartKeyboardMove; both fill the same
// Drag, and EndDrag finishes either kind. The close button changes nothing itself but posts a
// command to the frame. Both controls hold the pointer capture from press to release.
extern const char* const kCloseButtonClass;
// A const at namespace scope is local to its file unless it was declared extern first, as above.
const char* const kCloseButtonClass = "#CloseButton";

namespace {

constexpr LONG kDragStart = 4; // pels the pointer goes, held down, before a press is a drag

// Gives 0 when the parent is no longer valid, so callers have one value to test for.
HWND FrameOf(HWND control) {
    HWND parent = WinQueryWindow(control, QW_PARENT);
    return IsValid(parent) ? parent : 0;
}

// A move of a frame by its title bar: dragged with the pointer, or chosen as Move from the
// system menu, when arrow keys and the pointer move it until Enter or a click (Esc takes it
// back).
struct Drag : WindowData {
    bool moving = false;
    bool keyboard = false;
    bool started = false; // the pointer went far enough from the press to be a drag
    HWND focusBefore = 0;
    // Both stay as they were at the start for the whole move: pointer moves are worked out from
    // them, and Esc goes back to frameStart.
    POINTL pointerStart{};
    POINTL frameStart{};
};

void EndDrag(HWND title, Drag& drag, bool putBack) {
    // Cleared first, because giving the focus back below sends this window a WM_SETFOCUS, whose
    // handler would otherwise end the move a second time.
    drag.moving = false;
    if (WinQueryCapture(HWND_DESKTOP) == title)
        WinSetCapture(HWND_DESKTOP, 0);
    if (putBack)
        WinSetWindowPos(FrameOf(title), 0, drag.frameStart.x, drag.frameStart.y, 0, 0, SWP_MOVE);
    // Only a keyboard move took the focus, so only that one returns it, and only to a window that
    // still exists.
    if (drag.keyboard && IsValid(drag.focusBefore))
        WinSetFocus(HWND_DESKTOP, drag.focusBefore);
    drag.keyboard = false;
}

void MoveBy(HWND title, LONG dx, LONG dy) {
    SWP swp;
    HWND frame = FrameOf(title);
    if (WinQueryWindowPos(frame, &swp))
        WinSetWindowPos(frame, 0, swp.x + dx, swp.y + dy, 0, 0, SWP_MOVE);
}

void PaintTitle(HWND hwnd) {
    RECTL bound;
    HPS hps = WinBeginPaint(hwnd, 0, &bound);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    HWND frame = FrameOf(hwnd);
    bool active = frame && G().desktop.active == frame;
    WinFillRect(hps, &r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
    // An edge keeps the bar visible when it is inactive and has the dialog's colour.
    WinDrawBorder(hps, &r, 1, 1, 0, 0, DB_RAISED);
    char text[256] = {0};
    if (frame)
        WinQueryWindowText(frame, sizeof text, text);
    RECTL t = r;
    t.xLeft += 4;
    t.xRight -= 4;
    // A title wider than its bar keeps its beginning in view: it says which window this is.
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, LONG(std::strlen(text)), text, TXTBOX_COUNT, box);
    // In a bar 200 wide the margins leave 192: a text of 192 is centred, one of 193 starts at the
    // left.
    bool fits = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_BOTTOMLEFT].x <= t.xRight - t.xLeft;
    WinDrawText(hps, -1, text, &t, active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT,
                active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE,
                (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER);
    WinEndPaint(hps);
}

void PaintCloseButton(HWND hwnd, bool pressed) {
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    WinDrawBorder(hps, &r, 1, 1, 0, 0, pressed ? DB_DEPRESSED : DB_RAISED);
    // A cross in the middle of the button.
    LONG m = 6;
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    // Draws each stroke twice, one pel apart, to make it thicker. In a button of 20 by 20 the
    // rising one goes from (6, 6) to (13, 13), then from (7, 6) to (14, 13).
    for (LONG k = 0; k < 2; ++k) {
        POINTL a{r.xLeft + m + k, r.yBottom + m}, b{r.xRight - 1 - m + k, r.yTop - 1 - m};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        POINTL c{r.xLeft + m + k, r.yTop - 1 - m}, d{r.xRight - 1 - m + k, r.yBottom + m};
        GpiMove(hps, &c);
        GpiLine(hps, &d);
    }
    WinEndPaint(hps);
}

struct CloseButton : WindowData {
    bool pressed = false;
};

} // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        MakeData<Drag>(hwnd);
        return nullptr;
    }
    Drag* d = DataOf<Drag>(hwnd);
    if (!d)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Drag& drag = *d;
    switch (msg) {
    case WM_PAINT:
        PaintTitle(hwnd);
        return nullptr;
    case WM_BUTTON1DOWN: {
        if (drag.moving && drag.keyboard) {
            EndDrag(hwnd, drag, false);
            return MRFROMSHORT(TRUE);
        }
        HWND frame = FrameOf(hwnd);
        Window* f = Win(frame);
        if (!f)
            return MRFROMSHORT(TRUE);
        drag.moving = true;
        drag.started = false;
        drag.pointerStart = DispatchedPointer();
        drag.frameStart = POINTL{f->x, f->y};
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEMOVE:
        if (drag.moving && WinQueryCapture(HWND_DESKTOP) == hwnd) {
            POINTL p = DispatchedPointer();
            if (!drag.keyboard && !drag.started) {
                // A click is no drag: a host handed one would move the window until the next.
                if (std::abs(p.x - drag.pointerStart.x) < kDragStart &&
                    std::abs(p.y - drag.pointerStart.y) < kDragStart)
                    return MRFROMSHORT(TRUE);
                drag.started = true;
                // Where the host moves windows itself, the drag is its own: it snaps and
                // constrains ours as it does its other windows.
                Window* f = Win(FrameOf(hwnd));
                if (HostWindow(f) && G().driver->BeginMove(HostWindow(f), drag.pointerStart.x,
                                                           drag.pointerStart.y)) {
                    EndDrag(hwnd, drag, false);
                    return MRFROMSHORT(TRUE);
                }
            }
            WinSetWindowPos(FrameOf(hwnd), 0, drag.frameStart.x + p.x - drag.pointerStart.x,
                            drag.frameStart.y + p.y - drag.pointerStart.y, 0, 0, SWP_MOVE);
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (drag.moving && !drag.keyboard)
            EndDrag(hwnd, drag, false);
        return MRFROMSHORT(TRUE);
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (!drag.moving || !drag.keyboard || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
            break;
        const LONG step = 8;
        switch (SHORT2FROMMP(mp2)) {
        case VK_LEFT:
            MoveBy(hwnd, -step, 0);
            return MRFROMSHORT(TRUE);
        case VK_RIGHT:
            MoveBy(hwnd, step, 0);
            return MRFROMSHORT(TRUE);
        case VK_UP:
            MoveBy(hwnd, 0, step);
            return MRFROMSHORT(TRUE);
        case VK_DOWN:
            MoveBy(hwnd, 0, -step);
            return MRFROMSHORT(TRUE);
        case VK_NEWLINE:
        case VK_ENTER:
            EndDrag(hwnd, drag, false);
            return MRFROMSHORT(TRUE);
        case VK_ESC:
            EndDrag(hwnd, drag, true);
            return MRFROMSHORT(TRUE);
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_SETFOCUS:
        if (!SHORT1FROMMP(mp2) && drag.moving && drag.keyboard && HWNDFROMMP(mp1) != hwnd) {
            drag.focusBefore = 0;
            EndDrag(hwnd, drag, false);
        }
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void StartKeyboardMove(HWND frame) {
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    Window* f = Win(frame);
    Drag* d = DataOf<Drag>(title);
    // A second start during a move would overwrite frameStart, the place Esc returns to.
    if (!title || !f || !d || d->moving)
        return;
    Drag& drag = *d;
    drag.moving = true;
    drag.keyboard = true;
    // Has to be read before the title bar takes the focus below.
    drag.focusBefore = WinQueryFocus(HWND_DESKTOP);
    drag.pointerStart = DispatchedPointer();
    drag.frameStart = POINTL{f->x, f->y};
    WinSetFocus(HWND_DESKTOP, title);
    WinSetCapture(HWND_DESKTOP, title);
}

MRESULT EXPENTRY CloseButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        MakeData<CloseButton>(hwnd);
        return nullptr;
    }
    CloseButton* button = DataOf<CloseButton>(hwnd);
    if (!button)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_PAINT:
        // Without the capture the button is drawn raised, even if no release has cleared pressed.
        PaintCloseButton(hwnd, button->pressed && WinQueryCapture(HWND_DESKTOP) == hwnd);
        return nullptr;
    case WM_BUTTON1DOWN:
        button->pressed = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: {
        if (WinQueryCapture(HWND_DESKTOP) != hwnd)
            return MRFROMSHORT(TRUE);
        WinSetCapture(HWND_DESKTOP, 0);
        button->pressed = false;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        // The casts bring back the sign: a release one pel left of the button arrives as 65535 and
        // becomes -1.
        SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        // Only a release within the button counts, so sliding off it cancels the click. The
        // command is posted, not sent, so this procedure has returned before the frame acts on it
        // and perhaps destroys the button.
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            WinPostMsg(FrameOf(hwnd), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMSHORT(TRUE);
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace os2::pm
