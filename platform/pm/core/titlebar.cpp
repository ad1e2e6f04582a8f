// The title bar (shows its frame's text, moves the frame when dragged) and the close button
// (a click sends SC_CLOSE to the frame).
#include "hooks.h"
#include "wm.h"

namespace os2::pm {

extern const char* const kCloseButtonClass;
const char* const kCloseButtonClass = "#CloseButton";

namespace {

struct Drag {
    HWND title = 0;
    POINTL pointerStart{};
    POINTL frameStart{};
};
Drag drag;

HWND FrameOf(HWND control) {
    HWND parent = WinQueryWindow(control, QW_PARENT);
    return IsValid(parent) ? parent : 0;
}

void PaintTitle(HWND hwnd) {
    RECTL bound;
    HPS hps = WinBeginPaint(hwnd, 0, &bound);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    HWND frame = FrameOf(hwnd);
    bool active = frame && G().active == frame;
    WinFillRect(hps, &r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
    // An edge keeps the bar visible when it is inactive and has the dialog's colour.
    WinDrawBorder(hps, &r, 1, 1, 0, 0, DB_RAISED);
    char text[256] = {0};
    if (frame)
        WinQueryWindowText(frame, sizeof text, text);
    RECTL t = r;
    t.xLeft += 4;
    t.xRight -= 4;
    WinDrawText(hps, -1, text, &t, active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT,
                active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE, DT_CENTER | DT_VCENTER);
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

bool pressedClose = false;

} // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT:
        PaintTitle(hwnd);
        return nullptr;
    case WM_BUTTON1DOWN: {
        HWND frame = FrameOf(hwnd);
        Window* f = Win(frame);
        if (!f)
            return MRFROMSHORT(TRUE);
        drag.title = hwnd;
        drag.pointerStart = DispatchedPointer();
        drag.frameStart = POINTL{f->x, f->y};
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEMOVE:
        if (drag.title == hwnd && WinQueryCapture(HWND_DESKTOP) == hwnd) {
            POINTL p = DispatchedPointer();
            WinSetWindowPos(FrameOf(hwnd), 0, drag.frameStart.x + p.x - drag.pointerStart.x,
                            drag.frameStart.y + p.y - drag.pointerStart.y, 0, 0, SWP_MOVE);
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (drag.title == hwnd) {
            drag.title = 0;
            WinSetCapture(HWND_DESKTOP, 0);
        }
        return MRFROMSHORT(TRUE);
    case WM_DESTROY:
        if (drag.title == hwnd)
            drag.title = 0;
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY CloseButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT:
        PaintCloseButton(hwnd, pressedClose && WinQueryCapture(HWND_DESKTOP) == hwnd);
        return nullptr;
    case WM_BUTTON1DOWN:
        pressedClose = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: {
        if (WinQueryCapture(HWND_DESKTOP) != hwnd)
            return MRFROMSHORT(TRUE);
        WinSetCapture(HWND_DESKTOP, 0);
        pressedClose = false;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            WinPostMsg(FrameOf(hwnd), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMSHORT(TRUE);
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace os2::pm
