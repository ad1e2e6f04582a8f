// Position, size, showing and z-order of windows; enabling; mapping points.
#include "hooks.h"
#include "wm.h"

#include <algorithm>

namespace os2::pm {

namespace {

void InvalidateInParent(Window* w, const RECTL& rectInParent) {
    if (IsTopLevel(w) || w->parent == HWND_OBJECT)
        return;
    if (Window* p = Win(w->parent))
        InvalidateWindow(p, RectList(rectInParent), true);
}

} // namespace

void RaiseInStack(Window* w, HWND behind) {
    {
        std::lock_guard<std::mutex> guard(G().lock);
        std::vector<HWND>* list = nullptr;
        Window* parent = nullptr;
        if (IsTopLevel(w))
            list = &G().topLevels;
        else if (auto it = G().windows.find(w->parent); it != G().windows.end()) {
            parent = it->second.get();
            list = &parent->children;
        }
        if (!list)
            return;
        list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
        auto it = std::find(list->begin(), list->end(), behind);
        if (behind == HWND_BOTTOM)
            list->push_back(w->hwnd);
        else if (behind == HWND_TOP || it == list->end())
            list->insert(list->begin(), w->hwnd);
        else
            list->insert(it + 1, w->hwnd);
        if (parent)
            KeepFrameControlsOnTop(parent);
    }
    if (!IsTopLevel(w) && Visible(w))
        WinInvalidateRect(w->hwnd, nullptr, TRUE);
}

void NotifyMoved(Window* w) {
    HWND hwnd = w->hwnd;
    if (w->cls->style & CS_MOVENOTIFY)
        CallProc(w, WM_MOVE, MPVOID, MPVOID);
    w = Win(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (Window* c = Win(k))
            NotifyMoved(c);
}

} // namespace os2::pm

using namespace os2::pm;
namespace display = os2::display;

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    if (!prcl)
        return FALSE;
    if (hwnd == HWND_DESKTOP) {
        *prcl = RECTL{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                      WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
        return TRUE;
    }
    Window* w = QueryWin(hwnd);
    if (!w)
        return FALSE;
    *prcl = WindowRect(w);
    return TRUE;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = QueryWin(hwnd);
    if (!w || !pswp)
        return FALSE;
    *pswp = SWP{};
    pswp->fl = SWP_MOVE | SWP_SIZE | ((w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE);
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwnd = hwnd;
    pswp->hwndInsertBehind = WinQueryWindow(hwnd, QW_PREV);
    if (!pswp->hwndInsertBehind)
        pswp->hwndInsertBehind = HWND_TOP;
    return TRUE;
}

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    if (!(fl & SWP_NOADJUST) && (fl & (SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_HIDE | SWP_ZORDER))) {
        // The window may change what is about to happen to it.
        SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
        CallProc(w, WM_ADJUSTWINDOWPOS, &swp, MPVOID);
        if (!(w = Win(hwnd)))
            return FALSE;
        fl = swp.fl;
        x = swp.x;
        y = swp.y;
        cx = swp.cx;
        cy = swp.cy;
        hwndInsertBehind = swp.hwndInsertBehind;
    }
    RECTL before{w->x, w->y, w->x + w->cx, w->y + w->cy};
    bool visible = Visible(w);
    bool moved = false, sized = false;
    LONG oldCx = w->cx, oldCy = w->cy;
    if ((fl & SWP_MOVE) && w->top && !w->top->placing)
        w->top->chosen = POINTL{x, y};
    if ((fl & SWP_MOVE) && (x != w->x || y != w->y)) {
        w->x = x;
        w->y = y;
        moved = true;
    }
    if (fl & SWP_SIZE) {
        cx = std::max<LONG>(cx, 0);
        cy = std::max<LONG>(cy, 0);
        if (cx != w->cx || cy != w->cy) {
            w->cx = cx;
            w->cy = cy;
            sized = true;
        }
    }
    if ((moved || sized) && w->top) {
        if (sized)
            ResizeStore(w);
        if (w->top->driverId && G().driver)
            G().driver->SetGeometry(w->top->driverId, display::Rect{w->x, w->y, w->cx, w->cy});
    }
    if ((moved || sized) && visible && !w->top) {
        InvalidateInParent(w, before);
        WinInvalidateRect(hwnd, nullptr, TRUE);
    }
    if (sized) {
        if (!w->top && (w->cls->style & CS_SIZEREDRAW))
            WinInvalidateRect(hwnd, nullptr, TRUE);
        CallProc(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
    }
    if (moved && (w = Win(hwnd)))
        NotifyMoved(w);
    if (!(w = Win(hwnd)))
        return FALSE;
    if (fl & SWP_ZORDER) {
        RaiseInStack(w, hwndInsertBehind);
        if (IsTopLevel(w) && hwndInsertBehind == HWND_TOP && HostWindow(w))
            G().driver->Raise(HostWindow(w));
    }
    if (fl & SWP_SHOW)
        WinShowWindow(hwnd, TRUE);
    if (fl & SWP_HIDE)
        WinShowWindow(hwnd, FALSE);
    if ((fl & SWP_ACTIVATE) && (w = Win(hwnd)) && IsTopLevel(w))
        ActivateTopLevel(w);
    return TRUE;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    bool shown = (w->style & WS_VISIBLE) != 0;
    if (shown == (fShow != FALSE))
        return TRUE;
    if (fShow) {
        w->style |= WS_VISIBLE;
        // Nothing of a hidden window reached the host: it shows its store whole.
        if (w->top)
            PresentWhole(w);
        if (w->top && w->top->driverId && G().driver) {
            // A window activated while hidden takes the host's keyboard once it shows; others
            // leave it where it is.
            if (G().desktop.active == hwnd)
                G().driver->Activate(w->top->driverId);
            G().driver->SetVisible(w->top->driverId, true);
        }
        if (Visible(w))
            WinInvalidateRect(hwnd, nullptr, TRUE);
    } else {
        if (!w->top && Visible(w))
            InvalidateInParent(w, RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy});
        w->style &= ~WS_VISIBLE;
        if (w->top && w->top->driverId && G().driver)
            G().driver->SetVisible(w->top->driverId, false);
    }
    CallProc(w, WM_SHOW, MPFROMSHORT(fShow ? TRUE : FALSE), MPVOID);
    if (!fShow && (w = Win(hwnd)) && IsTopLevel(w))
        ForgetWindow(hwnd, false);
    return TRUE;
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Window* w = QueryWin(hwnd);
    return w && Visible(w) ? TRUE : FALSE;
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (fEnable != FALSE))
        return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    CallProc(w, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
    // A disabled window takes no input: a capture in it ends.
    if (Window* c = ThisThreads(G().desktop.capture); !fEnable && c && WinIsChild(c->hwnd, hwnd))
        G().desktop.capture = 0;
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Window* w = QueryWin(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt) {
    POINTL from{0, 0}, to{0, 0};
    if (hwndFrom != HWND_DESKTOP) {
        Window* w = QueryWin(hwndFrom);
        if (!w)
            return FALSE;
        from = DesktopOrigin(w);
    }
    if (hwndTo != HWND_DESKTOP) {
        Window* w = QueryWin(hwndTo);
        if (!w)
            return FALSE;
        to = DesktopOrigin(w);
    }
    for (LONG i = 0; i < cwpt; ++i) {
        pptl[i].x += from.x - to.x;
        pptl[i].y += from.y - to.y;
    }
    return TRUE;
}

HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    if (!pptl)
        return 0;
    POINTL p = *pptl;
    std::vector<HWND> list;
    HWND found = 0;
    if (hwnd == HWND_DESKTOP) {
        std::lock_guard<std::mutex> guard(G().lock);
        list = G().topLevels;
    } else {
        Window* w = Win(hwnd);
        if (!w || p.x < 0 || p.y < 0 || p.x >= w->cx || p.y >= w->cy)
            return 0;
        list = w->children;
        found = hwnd;
    }
    // The frame's border belongs to the frame, not to what lies under it.
    Window* frame = hwnd != HWND_DESKTOP && IsFrame(Win(hwnd)) ? Win(hwnd) : nullptr;
    bool inBorder = false;
    if (frame) {
        RECTL inside = FrameInside(frame);
        inBorder = p.x < inside.xLeft || p.y < inside.yBottom || p.x >= inside.xRight ||
                   p.y >= inside.yTop;
    }
    for (HWND h : list) {
        Window* c = Win(h);
        if (!c || !(c->style & WS_VISIBLE))
            continue;
        if (inBorder && !IsFrameControl(frame, c))
            continue;
        if (p.x >= c->x && p.y >= c->y && p.x < c->x + c->cx && p.y < c->y + c->cy) {
            if (!fChildren)
                return h;
            POINTL inner{p.x - c->x, p.y - c->y};
            return WinWindowFromPoint(h, &inner, TRUE);
        }
    }
    return found;
}
