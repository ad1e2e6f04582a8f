// Host events become window messages here: mouse buttons (1 left, 2 right, 3 middle) go to the
// window under the pointer or to the capture window, with a second click close in time and
// place turned into a double click; keys go to the focus window as WM_CHAR, and only when it
// lies in the top level whose host window received them; moves, closes and activations by the
// host reach the frame. Disabled windows get no input: a click on one, or the host's close,
// brings forward the box that disabled it.
#include "hooks.h"
#include "wm.h"

#include <cstdlib>

namespace os2::pm {

namespace {

Window* TopLevelByDriverId(display::WindowId id) {
    if (id == 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(G().lock);
    for (HWND h : G().topLevels) {
        auto it = G().windows.find(h);
        if (it != G().windows.end() && it->second->top && it->second->top->driverId == id)
            return it->second.get();
    }
    return nullptr;
}

Window* TopLevelAt(int x, int y) {
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        tops = G().topLevels;
    }
    for (HWND h : tops) {
        Window* w = Win(h);
        if (w && (w->style & WS_VISIBLE) && x >= w->x && y >= w->y && x < w->x + w->cx &&
            y < w->y + w->cy)
            return w;
    }
    return nullptr;
}

bool InputBlocked(Window* w) {
    for (; w; w = IsTopLevel(w) ? nullptr : Win(w->parent))
        if (w->style & WS_DISABLED)
            return true;
    return false;
}

USHORT KeyFlags(unsigned modifiers) {
    USHORT f = 0;
    if (modifiers & display::ModShift)
        f |= KC_SHIFT;
    if (modifiers & display::ModCtrl)
        f |= KC_CTRL;
    if (modifiers & display::ModAlt)
        f |= KC_ALT;
    return f;
}

ULONG ButtonMessage(int button, display::EventKind kind, bool dbl) {
    static const ULONG table[3][3] = {{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK},
                                      {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2DBLCLK},
                                      {WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3DBLCLK}};
    if (button < 1 || button > 3)
        return 0;
    if (kind == display::EventKind::ButtonUp)
        return table[button - 1][1];
    return table[button - 1][dbl ? 2 : 0];
}

void HandleMouse(const display::Event& ev) {
    POINTL desk{ev.x, ev.y};
    Window* target = Win(G().desktop.capture);
    if (!target) {
        Window* top = TopLevelByDriverId(ev.window);
        if (!top || !(top->style & WS_VISIBLE))
            top = TopLevelAt(ev.x, ev.y);
        if (!top)
            return;
        POINTL local{ev.x - top->x, ev.y - top->y};
        HWND h = WinWindowFromPoint(top->hwnd, &local, TRUE);
        target = Win(h ? h : top->hwnd);
        if (!target)
            return;
    }
    if (InputBlocked(target)) {
        if (ev.kind == display::EventKind::ButtonDown) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            BringModalBoxForward(TopLevelOf(target));
        }
        // The release that ends a drag in a window a box has since disabled.
        if (ev.kind == display::EventKind::ButtonUp && G().desktop.capture == target->hwnd)
            G().desktop.capture = 0;
        return;
    }
    HWND hwnd = target->hwnd;
    POINTL o = DesktopOrigin(target);
    SHORT lx = static_cast<SHORT>(ev.x - o.x), ly = static_cast<SHORT>(ev.y - o.y);
    MPARAM mp1 = MPFROM2SHORT(lx, ly);
    MPARAM mp2 = MPFROM2SHORT(0, KeyFlags(ev.modifiers));

    if (ev.kind == display::EventKind::Motion) {
        PostInput(hwnd, WM_MOUSEMOVE, mp1, mp2, desk);
        return;
    }
    bool dbl = false;
    if (ev.kind == display::EventKind::ButtonDown) {
        // Clicking activates the top-level window (menus stay as they are).
        Window* top = TopLevelOf(target);
        if (top && top->cls->name != WC_MENU && G().desktop.active != top->hwnd &&
            !G().desktop.capture)
            ActivateTopLevel(top);
        uint32_t gap = ev.timeMs - G().clicks.lastDownTime;
        dbl = G().clicks.lastButton == ev.button && G().clicks.lastDownWindow == hwnd &&
              gap <= static_cast<uint32_t>(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) &&
              // Inside the double-click box centred on the first click.
              2 * std::abs(ev.x - G().clicks.lastDownX) <=
                  WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
              2 * std::abs(ev.y - G().clicks.lastDownY) <=
                  WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
        if (dbl) {
            G().clicks.lastButton = 0;
        } else {
            G().clicks.lastButton = ev.button;
            G().clicks.lastDownTime = ev.timeMs;
            G().clicks.lastDownX = ev.x;
            G().clicks.lastDownY = ev.y;
            G().clicks.lastDownWindow = hwnd;
        }
    }
    if (ULONG msg = ButtonMessage(ev.button, ev.kind, dbl))
        PostInput(hwnd, msg, mp1, mp2, desk);
}

// Whether the focus window `target` may take a key that arrived in `top`: it lies in it, or in
// an open menu of it.
bool KeyBelongs(Window* target, Window* top) {
    Window* at = TopLevelOf(target);
    if (at && at->cls->name == WC_MENU && at != top)
        at = TopLevelOf(Win(at->owner));
    return at == top;
}

void HandleKey(const display::Event& ev) {
    Window* target = Win(G().desktop.focus);
    if (!target)
        target = Win(G().desktop.active);
    if (!target || InputBlocked(target))
        return;
    if (Window* top = TopLevelByDriverId(ev.window); ev.window && !(top && KeyBelongs(target, top)))
        return;
    USHORT flags = KeyFlags(ev.modifiers);
    if (ev.key)
        flags |= KC_VIRTUALKEY;
    if (ev.ch)
        flags |= KC_CHAR;
    if (ev.kind == display::EventKind::KeyUp)
        flags |= KC_KEYUP;
    PostInput(target->hwnd, WM_CHAR, MPFROMSH2CH(flags, 1, 0),
              MPFROM2SHORT(static_cast<USHORT>(ev.ch), static_cast<USHORT>(ev.key)),
              POINTL{ev.x, ev.y});
}

} // namespace

void HandleDriverEvent(const display::Event& ev) {
    switch (ev.kind) {
    case display::EventKind::ButtonDown:
    case display::EventKind::ButtonUp:
    case display::EventKind::Motion:
        HandleMouse(ev);
        break;
    case display::EventKind::KeyDown:
    case display::EventKind::KeyUp:
        HandleKey(ev);
        break;
    case display::EventKind::Expose:
        if (Window* top = TopLevelByDriverId(ev.window))
            PresentWhole(top);
        break;
    case display::EventKind::Moved:
        // The host moved the window: the frame follows, and its clients hear of it. Only where
        // the user moved it does it belong there from now on.
        if (Window* top = TopLevelByDriverId(ev.window);
            top && (top->x != ev.x || top->y != ev.y)) {
            top->x = ev.x;
            top->y = ev.y;
            if (!ev.hostPlaced)
                top->top->chosen = POINTL{ev.x, ev.y};
            NotifyMoved(top);
        }
        break;
    case display::EventKind::ScreenChanged:
        FollowScreen();
        break;
    case display::EventKind::CloseRequest:
        if (Window* top = TopLevelByDriverId(ev.window)) {
            // A disabled window takes no close: the box that disabled it comes forward.
            if (InputBlocked(top)) {
                WinAlarm(HWND_DESKTOP, WA_WARNING);
                BringModalBoxForward(top);
            } else if (top->cls->name == WC_FRAME)
                PostTo(top->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            else
                PostTo(top->hwnd, WM_CLOSE, MPVOID, MPVOID);
        }
        break;
    case display::EventKind::Activated:
        HostFocusIn(TopLevelByDriverId(ev.window));
        break;
    case display::EventKind::Deactivated:
        HostFocusOut(TopLevelByDriverId(ev.window));
        break;
    case display::EventKind::ConnectionLost:
        G().connectionLost = true;
        break;
    }
}

bool PollDriver(int timeoutMs) {
    if (!G().driver || G().connectionLost)
        return false;
    display::Event ev;
    if (!G().driver->WaitEvent(ev, timeoutMs))
        return false;
    HandleDriverEvent(ev);
    return true;
}

} // namespace os2::pm
