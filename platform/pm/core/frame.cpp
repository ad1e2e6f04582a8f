// Standard frames: the frame window procedure, WinCreateStdWindow and WinCalcFrameRect.
//
// A frame lays out its controls (system-menu button, title bar, close button) and its client
// after every size change, draws its border, acts on the standard system commands and passes
// the rest, with the menu commands, on to its client.
#include "framegeometry.h"
#include "hooks.h"
#include "wm.h"

#include <algorithm>

namespace os2::pm {

// RegisterPredefinedClasses binds the three procedures to their classes, CreateFrameControls calls
// CreateSystemMenu, and FrameWndProc starts the keyboard move.
MRESULT EXPENTRY TitleBarWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY CloseButtonWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY MenuWndProc(HWND, ULONG, MPARAM, MPARAM);
HWND CreateSystemMenu(HWND frame, ULONG fcf);
void StartKeyboardMove(HWND frame);
extern const char* const kCloseButtonClass;

namespace {

// Moves one frame control to its rectangle from LayoutFrame. A control the frame was created
// without is skipped.
void Place(HWND frame, ULONG id, const RECTL& r) {
    HWND h = WinWindowFromID(frame, id);
    if (!h)
        return;
    // An empty rectangle means there is no room or no such part, so the control is hidden. The
    // SWP_SHOW below brings it back once the frame is large enough again.
    if (RectEmpty(r)) {
        WinShowWindow(h, FALSE);
        return;
    }
    WinSetWindowPos(h, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

// Runs on WM_CREATE and after every WM_SIZE. On WM_CREATE there is no client yet, so
// WinCreateStdWindow works out the client's first rectangle from the same LayoutFrame.
void FormatFrame(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w)
        return;
    FrameLayout l = LayoutFrame(w->frameFlags, w->cx, w->cy);
    Place(hwnd, FID_SYSMENU, l.sysMenu);
    Place(hwnd, FID_TITLEBAR, l.titleBar);
    Place(hwnd, FID_CLOSEBUTTON, l.closeButton);
    if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) {
        RECTL r = l.client;
        // The client is moved and sized but never shown or hidden here, so its own visibility
        // stands. Clamping at 0 keeps a frame too small for a client from passing on a negative
        // size.
        WinSetWindowPos(client, 0, r.xLeft, r.yBottom, std::max<LONG>(0, r.xRight - r.xLeft),
                        std::max<LONG>(0, r.yTop - r.yBottom), SWP_MOVE | SWP_SIZE);
    }
}

// The controls start with no size and not visible; the FormatFrame call that follows on WM_CREATE
// places and shows them. The frame is both their parent and their owner.
void CreateFrameControls(HWND hwnd, ULONG fcf) {
    if (fcf & FCF_SYSMENU)
        CreateSystemMenu(hwnd, fcf);
    if (fcf & FCF_TITLEBAR)
        WinCreateWindow(hwnd, WC_TITLEBAR, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP, FID_TITLEBAR, nullptr,
                        nullptr);
    if (fcf & FCF_CLOSEBUTTON)
        WinCreateWindow(hwnd, kCloseButtonClass, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP, FID_CLOSEBUTTON,
                        nullptr, nullptr);
}

// Paints from the back forwards: background, thick border, light edge, then the outer line, which
// covers the outermost pel of the border. With a border of 1 only that outer line is drawn, so the
// active and inactive colours show only on thicker borders.
void PaintFrame(HWND hwnd) {
    RECTL bound;
    HPS hps = WinBeginPaint(hwnd, 0, &bound);
    Window* w = Win(hwnd);
    if (!hps || !w) {
        WinEndPaint(hps);
        return;
    }
    FrameLayout l = LayoutFrame(w->frameFlags, w->cx, w->cy);
    // Inside: the dialog background (a client covers it); around it: the border.
    RECTL inside{l.border, l.border, w->cx - l.border, w->cy - l.border};
    WinFillRect(hps, &inside, SYSCLR_DIALOGBACKGROUND);
    if (l.border > 0) {
        bool active = G().desktop.active == hwnd;
        LONG colour = active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER;
        RECTL whole{0, 0, w->cx, w->cy};
        if (l.border > 1) {
            WinDrawBorder(hps, &whole, l.border, l.border, colour, 0, DB_STANDARD);
            // A light inner edge sets the inside off from the border.
            RECTL inner{1, 1, w->cx - 1, w->cy - 1};
            WinDrawBorder(hps, &inner, 1, 1, 0, 0, DB_RAISED);
        }
        // The outer line keeps the frame apart from whatever lies behind it.
        WinDrawBorder(hps, &whole, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_STANDARD);
    }
    WinEndPaint(hps);
}

// The host is offered every colour image of the icon and shows the size it needs.
void SetFrameIcon(Window* w, HPOINTER icon) {
    // Stored before the checks below, so WM_QUERYICON returns the icon even when the frame has no
    // host window to show it.
    w->icon = icon;
    const ICONRES* res = ICONRESFROMHPOINTER(icon);
    if (!res || !w->top || !w->top->driverId || !G().driver)
        return;
    std::vector<os2::display::IconImage> images;
    for (ULONG i = 0; i < res->count; ++i) {
        const ICONIMAGE& image = res->images[i];
        // One-bit images are left out. If nothing else remains, SetIcon is not called and the host
        // keeps what it had.
        if (image.cBitCount != 1)
            images.push_back(
                {image.cx, image.cy,
                 std::vector<uint32_t>(image.argb, image.argb + size_t{image.cx} * image.cy)});
    }
    if (!images.empty())
        G().driver->SetIcon(w->top->driverId, images);
}

// Runs from WM_DESTROY. An owned window that is itself a frame does the same on its own
// WM_DESTROY, so whole chains of owners go down together.
void DestroyOwnedWindows(HWND frame) {
    std::vector<HWND> owned;
    {
        // The lock covers only the gathering of handles. Destroying runs window procedures and
        // changes the list of top-level windows, so it must happen neither under the lock nor
        // while walking that list.
        std::lock_guard<std::mutex> guard(G().lock);
        for (HWND h : G().topLevels)
            if (auto it = G().windows.find(h);
                it != G().windows.end() && it->second->owner == frame)
                owned.push_back(h);
    }
    for (HWND h : owned)
        WinDestroyWindow(h);
}

} // namespace

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Win(hwnd);
    if (!w)
        return nullptr;
    switch (msg) {
    case WM_CREATE:
        CreateFrameControls(hwnd, w->frameFlags);
        FormatFrame(hwnd);
        // Top-level frames show the program's icon until they are given one of their own.
        if (IsTopLevel(w))
            if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, 1))
                SetFrameIcon(w, icon);
        return nullptr;
    case WM_SIZE:
        FormatFrame(hwnd);
        return nullptr;
    case WM_PAINT:
        PaintFrame(hwnd);
        return nullptr;
    case WM_ACTIVATE:
        // PaintFrame picks the border colour from the active window, so a change of activation
        // needs a repaint.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
            WinInvalidateRect(title, nullptr, FALSE);
        return nullptr;
    case WM_SETFOCUS:
        if (SHORT1FROMMP(mp2)) {
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            // The focus moves on to the client only if the frame still holds it; if it has gone
            // elsewhere in the meantime, it is not pulled back.
            if (client && G().desktop.focus == hwnd)
                WinSetFocus(HWND_DESKTOP, client);
        }
        return nullptr;
    case WM_SYSCOMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: {
            // The client decides what closing means; without one the frame gets WM_CLOSE.
            HWND client = WinWindowFromID(hwnd, FID_CLIENT);
            // Posted, not sent, so the system command has returned before the client begins to
            // close.
            WinPostMsg(client ? client : hwnd, WM_CLOSE, MPVOID, MPVOID);
            return nullptr;
        }
        case SC_HIDE:
        case SC_MINIMIZE:
            // Minimizing hides the frame, exactly as SC_HIDE does.
            WinShowWindow(hwnd, FALSE);
            return nullptr;
        case SC_MOVE:
            StartKeyboardMove(hwnd);
            return nullptr;
        case SC_SIZE:
        case SC_MAXIMIZE:
        case SC_RESTORE:
        case SC_SYSMENU:
        case SC_NEXT:
        case SC_APPMENU:
        case SC_TASKMANAGER:
            if (SHORT1FROMMP(mp1) == SC_SYSMENU)
                OpenSystemMenu(hwnd);
            return nullptr;
        }
        // System commands not listed above belong to the program and go to its client.
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
            return WinSendMsg(client, msg, mp1, mp2);
        return nullptr;
    case WM_COMMAND:
    case WM_CONTROL:
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
            return WinSendMsg(client, msg, mp1, mp2);
        return nullptr;
    case WM_HELP:
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
            return WinSendMsg(client, msg, mp1, mp2);
        // Without a client, help goes on to WinDefWindowProc, which calls the help hook.
        break;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
        if (flags & KC_KEYUP)
            return MRFROMSHORT(FALSE);
        // Alt+Space opens it as on the original desktop, Shift+F10 (and the Menu key) as on
        // today's, whose window managers take Alt+Space for their own menu.
        bool shiftF10 = (flags & KC_VIRTUALKEY) && vk == VK_F10 &&
                        (flags & (KC_ALT | KC_CTRL | KC_SHIFT)) == KC_SHIFT;
        // The space may arrive as a virtual key or as a character, so either counts. Shift+F10
        // must have Shift alone: Ctrl+Shift+F10 does not open the menu.
        if (((flags & KC_ALT) && (vk == VK_SPACE || ch == ' ')) || shiftF10) {
            OpenSystemMenu(hwnd);
            return MRFROMSHORT(TRUE);
        }
        // Only a plain F1 counts. The WM_HELP is posted to the frame itself, whose WM_HELP case
        // then hands it to the client.
        if ((flags & KC_VIRTUALKEY) && vk == VK_F1 && !(flags & (KC_ALT | KC_CTRL | KC_SHIFT))) {
            // F1 asks for help on the frame's window.
            WinPostMsg(hwnd, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return MRFROMSHORT(TRUE);
        }
        if ((flags & KC_ALT) && (flags & KC_VIRTUALKEY) && vk == VK_F4) {
            // Alt+F4 takes the same path as a close request from the host: SC_CLOSE to the frame,
            // then WM_CLOSE to the client.
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return MRFROMSHORT(TRUE);
        }
        return MRFROMSHORT(FALSE);
    }
    case WM_DESTROY:
        DestroyOwnedWindows(hwnd);
        return nullptr;
    case WM_SETICON:
        SetFrameIcon(w, reinterpret_cast<uintptr_t>(PVOIDFROMMP(mp1)));
        return MRFROMSHORT(TRUE);
    case WM_QUERYICON:
        return MRFROMP(reinterpret_cast<void*>(w->icon));
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        // The press ends here. HandleMouse has already activated the top-level window before
        // posting it.
        return MRFROMSHORT(TRUE);
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Goes by the class style, not the class name, so any class registered with CS_FRAME counts as a
// frame. Null is allowed and gives false.
bool IsFrame(const Window* w) {
    return w && w->cls && (w->cls->style & CS_FRAME);
}

// Decides by window id alone and does not check that the child really belongs to the parent; the
// caller must pass a matching pair. FID_CLIENT is not a control.
bool IsFrameControl(const Window* parent, const Window* child) {
    if (!IsFrame(parent) || !child)
        return false;
    switch (child->id) {
    case FID_TITLEBAR:
    case FID_SYSMENU:
    case FID_MINMAX:
    case FID_MENU:
    case FID_CLOSEBUTTON:
        return true;
    }
    return false;
}

RECTL FrameInside(const Window* frame) {
    LONG b = FrameBorderWidth(frame->frameFlags);
    // The far edges never fall below the near ones: with a border of 4 and a width of 6, the right
    // edge is max(4, 2) = 4, which gives an empty rectangle and not an inverted one.
    return RECTL{b, b, std::max(b, frame->cx - b), std::max(b, frame->cy - b)};
}

void KeepFrameControlsOnTop(Window* parent) {
    if (!IsFrame(parent))
        return;
    auto isControl = [parent](HWND h) {
        auto it = G().windows.find(h);
        return it != G().windows.end() && IsFrameControl(parent, it->second.get());
    };
    // Moves the controls to the front of the child list and keeps the order within both groups:
    // client, title bar, close button becomes title bar, close button, client. A handle no longer
    // in the window map sorts with the other children.
    std::stable_partition(parent->children.begin(), parent->children.end(), isControl);
}

// Called whenever WinInitialize opens the display, so it runs again when the window manager is
// started after its last user has ended it.
void RegisterPredefinedClasses() {
    // CS_CLIPCHILDREN keeps PaintFrame, which fills the whole inside, from painting over the
    // client and the controls.
    WinRegisterClass(0, WC_FRAME, FrameWndProc, CS_FRAME | CS_CLIPCHILDREN, 4);
    WinRegisterClass(0, WC_TITLEBAR, TitleBarWndProc, 0, 4);
    WinRegisterClass(0, WC_MENU, MenuWndProc, CS_SAVEBITS, 4);
    WinRegisterClass(0, kCloseButtonClass, CloseButtonWndProc, 0, 4);
}

} // namespace os2::pm

using namespace os2::pm;

// Builds the frame hidden, adds the client and the icon, and shows it last, so that it never
// appears half made. Returns 0 on failure, with the client handle also 0 if creating either window
// failed.
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                 PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                 HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    if (phwndClient)
        *phwndClient = 0;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, hmod, static_cast<USHORT>(idResources)};
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool visible = (flStyle & WS_VISIBLE) != 0;
    if (fcf & FCF_SHELLPOSITION) {
        // Cascade from the top-left part of the screen.
        static int cascade = 0;
        LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // On a 1024 x 768 screen the frame is 614 x 460. The first goes to x = 32, y = 768 - 460 -
        // 32 = 276; the third, with cascade at 2, to x = 80, y = 228. As y counts from the bottom,
        // each step goes right and down, and the ninth frame starts over.
        cx = sw * 3 / 5;
        cy = sh * 3 / 5;
        x = 32 + (cascade % 8) * 24;
        y = sh - cy - 32 - (cascade % 8) * 24;
        ++cascade;
        // Shell positioning shows the frame even when the caller did not ask for WS_VISIBLE.
        visible = true;
    }
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, x, y, cx,
                                 cy, 0, HWND_TOP, idResources, &fcd, nullptr);
    if (!frame)
        return 0;
    if (pszClientClass && *pszClientClass) {
        Window* f = Win(frame);
        // Uses the size the frame really has now, not the size asked for above.
        RECTL r = LayoutFrame(f->frameFlags, f->cx, f->cy).client;
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE,
                                      r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, 0,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // A frame without the client it was asked for is not handed out.
            WinDestroyWindow(frame);
            return 0;
        }
        if (phwndClient)
            *phwndClient = client;
    }
    // Window procedures have run by now and may have destroyed the frame, so its handle is checked
    // again before each further use and before it is returned. This icon replaces the default one
    // set on WM_CREATE.
    if ((fcf & FCF_ICON) && IsValid(frame))
        if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, idResources))
            WinSendMsg(frame, WM_SETICON, MPFROMP(reinterpret_cast<void*>(icon)), MPVOID);
    // The zeros are not used: without SWP_MOVE and SWP_SIZE the frame keeps its place and size.
    if (visible && IsValid(frame))
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    return IsValid(frame) ? frame : 0;
}

// Converts in place between a frame's rectangle and its client's, using the window only for its
// creation flags.
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    Window* w = QueryWin(hwndFrame);
    if (!w || !prcl)
        return FALSE;
    *prcl = fClient ? ClientFromFrame(w->frameFlags, *prcl) : FrameFromClient(w->frameFlags, *prcl);
    // The result is already written when this returns FALSE, for instance for a frame too small to
    // hold any client, so the caller's original rectangle is gone either way.
    return RectEmpty(*prcl) ? FALSE : TRUE;
}
