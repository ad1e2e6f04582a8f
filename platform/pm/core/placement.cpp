// Where top-level windows belong and where they are shown. Each belongs where the program or the
// user last put it, its chosen place; the host's own placements (when a window shows, a window
// manager's push away from its panel, a compositor that centres) and a screen too small for
// that place show it elsewhere meanwhile, and the chosen place stays for the screen that has
// room for it again.
#include "hooks.h"
#include "onscreen.h"
#include "wm.h"

namespace os2::pm {

namespace {

std::vector<RECTL> ScreenMonitors() {
    std::vector<RECTL> monitors;
    if (G().driver)
        for (const display::Rect& m : G().driver->Monitors())
            monitors.push_back(RECTL{m.x, m.y, m.x + m.cx, m.y + m.cy});
    return monitors;
}

} // namespace

bool ChosenPosition(HWND hwnd, POINTL& at) {
    Window* w = Win(hwnd);
    if (!w || !w->top)
        return false;
    at = w->top->chosen;
    return true;
}

bool PlaceTopLevel(HWND hwnd, POINTL at) {
    Window* w = Win(hwnd);
    if (!w || !w->top)
        return false;
    POINTL shown = KeepOnScreen(at, w->cx, w->cy, ScreenMonitors());
    // Its clients hear of the move with the chosen place already in force (a chart stores it).
    w->top->chosen = at;
    w->top->placing = true;
    WinSetWindowPos(hwnd, 0, shown.x, shown.y, 0, 0, SWP_MOVE);
    if ((w = Win(hwnd)) && w->top)
        w->top->placing = false;
    return true;
}

RECTL MonitorOfWindow(HWND hwnd) {
    std::vector<RECTL> monitors = ScreenMonitors();
    if (monitors.empty())
        return RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                     WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    // For no window, the first monitor: the primary one.
    Window* w = TopLevelOf(Win(hwnd));
    return w ? MonitorOf(RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy}, monitors)
             : monitors.front();
}

void FollowScreen() {
    std::vector<HWND> tops;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        tops = G().topLevels;
    }
    for (HWND h : tops)
        if (Window* w = ThisThreads(h); w && w->top && w->cls->name != WC_MENU)
            PlaceTopLevel(h, w->top->chosen);
}

} // namespace os2::pm
