// Update regions, presentation spaces for windows, scrolling and presenting.
//
// Every top-level window owns a backing store; its children draw into it, clipped to
// themselves (and without their children where they clip them). Drawing marks the touched
// rectangles dirty; the loop presents them, merged, before it blocks. Stores hold device pels,
// G().scale of them each way per window pel; update regions and clipping stay in window pels.
#include "hooks.h"
#include "wm.h"

#include "gpi/ps_target.h"

#include <algorithm>
#include <cstring>

namespace os2::pm {

namespace {

RectList ChildRects(Window* w) {
    RectList r;
    bool frame = IsFrame(w);
    for (HWND h : w->children)
        if (Window* c = Win(h); c && (c->style & WS_VISIBLE)) {
            RECTL rc{c->x, c->y, c->x + c->cx, c->y + c->cy};
            // A frame draws its border over anything placed there.
            if (frame && !IsFrameControl(w, c))
                rc = RectIntersect(rc, FrameInside(w));
            if (!RectEmpty(rc))
                r.Add(rc);
        }
    return r;
}

void Touched(HWND hwnd, const display::Rect& r) {
    Window* w = Win(hwnd);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (top)
        MarkDirty(top, RECTL{r.x, r.y, r.x + r.cx, r.y + r.cy});
}

uint32_t WindowBackground(HWND hwnd) {
    ULONG rgb = 0;
    if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, nullptr, sizeof rgb,
                          &rgb, QPF_ID2COLORINDEX | QPF_NOINHERIT) == sizeof rgb)
        return rgb;
    return static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0));
}

// A rectangle of a window whose top-level origin is `o`, in its store's device pels.
RECTL StoreRect(const RECTL& r, POINTL o) {
    const LONG n = G().scale;
    return {(r.xLeft + o.x) * n, (r.yBottom + o.y) * n, (r.xRight + o.x) * n, (r.yTop + o.y) * n};
}

gpi::PsTarget MakeTarget(Window* w, const RectList& clip) {
    gpi::PsTarget t;
    Window* top = TopLevelOf(w);
    if (!top || !top->top)
        return t;
    t.store = &top->top->store;
    const int n = G().scale;
    POINTL o = StoreOrigin(w);
    t.scale = n;
    t.originX = o.x * n;
    t.originY = o.y * n;
    t.width = w->cx;
    t.height = w->cy;
    for (const RECTL& r : clip.Rects()) {
        RECTL s = RectIntersect(StoreRect(r, o), RECTL{0, 0, t.store->width, t.store->height});
        if (!RectEmpty(s))
            t.clip.push_back(
                display::Rect{s.xLeft, s.yBottom, s.xRight - s.xLeft, s.yTop - s.yBottom});
    }
    char font[128] = {0};
    if (WinQueryPresParam(w->hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font - 1, font, 0))
        t.font = font;
    t.window = w->hwnd;
    t.windowBackground = WindowBackground(w->hwnd);
    t.touched = &Touched;
    return t;
}

RectList UpdateOf(Window* w, const RECTL* prcl) {
    RectList area(prcl ? RectIntersect(*prcl, WindowRect(w)) : WindowRect(w));
    return area;
}

RectList AreaOf(HRGN hrgn) {
    RectList area;
    for (const RECTL& r : gpi::RegionRects(hrgn))
        area.Add(r);
    return area;
}

void ValidateTree(Window* w, const RectList& area, bool children) {
    w->update.Subtract(area);
    if (!children)
        return;
    for (HWND h : w->children)
        if (Window* c = Win(h)) {
            RectList a = area;
            a.Offset(-c->x, -c->y);
            a.Intersect(WindowRect(c));
            ValidateTree(c, a, true);
        }
}

// The host moves its own picture of a moved rectangle `d` (store pels) where it keeps one: then
// only what was waiting to be presented in its source has to be presented, where it went.
bool HostMoved(Window* top, const RECTL& d, int dx, int dy) {
    if (!G().driver || !top->top->driverId || !(top->style & WS_VISIBLE))
        return false;
    const RECTL from = RectOffset(d, -dx, -dy);
    const display::Rect area{from.xLeft, from.yBottom, from.xRight - from.xLeft,
                             from.yTop - from.yBottom};
    if (!G().driver->Scroll(top->top->driverId, area, dx, dy))
        return false;
    RectList& dirty = top->top->dirty;
    RectList carried = dirty;
    carried.Intersect(from);
    carried.Offset(dx, dy);
    dirty.Subtract(d);
    for (const RECTL& r : carried.Rects())
        MarkDirty(top, r);
    top->top->moved = true;
    return true;
}

// Moves the pixels of a window whose top-level origin is `o` into `moved` (window pels, in
// bands from the bottom up) from (dx, dy) away, in place. The bands, and the rectangles of a
// band, are taken from the side the pixels move to: the source of each lies in itself or in
// those taken after it, so every pixel is read before it is written over.
void MovePixels(Window* top, const gpi::Rects& moved, POINTL o, LONG dx, LONG dy) {
    display::Surface& store = top->top->store;
    const int n = G().scale;
    auto band = [&](size_t first, size_t last) {
        for (size_t k = first; k < last; ++k) {
            RECTL d = StoreRect(moved[dx > 0 ? first + last - 1 - k : k], o);
            store.Move(
                {d.xLeft - dx * n, d.yBottom - dy * n, d.xRight - d.xLeft, d.yTop - d.yBottom},
                dx * n, dy * n);
            if (!HostMoved(top, d, dx * n, dy * n))
                MarkDirty(top, d);
        }
    };
    const size_t count = moved.size();
    if (dy > 0) {
        for (size_t last = count; last > 0;) {
            size_t first = last - 1;
            while (first > 0 && moved[first - 1].yBottom == moved[last - 1].yBottom)
                --first;
            band(first, last);
            last = first;
        }
    } else {
        for (size_t first = 0; first < count;) {
            size_t last = first + 1;
            while (last < count && moved[last].yBottom == moved[first].yBottom)
                ++last;
            band(first, last);
            first = last;
        }
    }
}

PsInfo* FindSpace(Queue& q, HPS hps) {
    auto it = std::find_if(q.spaces.begin(), q.spaces.end(),
                           [hps](const PsInfo& s) { return s.hps == hps; });
    return it == q.spaces.end() ? nullptr : &*it;
}

// A space of the layer's own on `target`, kept in the window's queue; 0 when the window has no
// store to draw in.
HPS MakeSpace(Window* w, const gpi::PsTarget& target, bool ownedByPaint) {
    if (!target.store)
        return 0;
    HPS made = gpi::CreatePS(target);
    if (made)
        w->queue->spaces.push_back(PsInfo{made, w->hwnd, ownedByPaint, false});
    return made;
}

void DropSpace(Queue& q, PsInfo* info) {
    *info = q.spaces.back();
    q.spaces.pop_back();
}

int Depth(Window* w) {
    int d = 0;
    while (w && !IsTopLevel(w)) {
        w = Win(w->parent);
        ++d;
    }
    return d;
}

} // namespace

void InvalidateWindow(Window* w, const RectList& area, bool children) {
    if (!Visible(w))
        return;
    RectList a = area;
    a.Intersect(WindowRect(w));
    if (a.Empty())
        return;
    w->update.Add(a);
    // A parent that does not clip its children paints over them, so they must paint again.
    if (!children && (w->style & WS_CLIPCHILDREN))
        return;
    for (HWND h : w->children)
        if (Window* c = Win(h); c && (c->style & WS_VISIBLE)) {
            RectList ca = a;
            ca.Offset(-c->x, -c->y);
            InvalidateWindow(c, ca, true);
        }
}

RectList VisibleRegion(Window* w) {
    RectList vis(WindowRect(w));
    if (w->style & WS_CLIPCHILDREN)
        vis.Subtract(ChildRects(w));
    // Walk up: each ancestor clips, and windows with WS_CLIPSIBLINGS lose the siblings above.
    POINTL off{0, 0};
    Window* c = w;
    while (c && !IsTopLevel(c) && c->parent != HWND_OBJECT) {
        Window* p = Win(c->parent);
        if (!p)
            break;
        off.x += c->x;
        off.y += c->y;
        RectList clip(RECTL{-off.x, -off.y, p->cx - off.x, p->cy - off.y});
        vis.Intersect(clip);
        // What a frame holds lies inside its border and beneath its own controls, whatever
        // its clipping style.
        if (IsFrame(p) && !IsFrameControl(p, c)) {
            vis.Intersect(RectOffset(FrameInside(p), -off.x, -off.y));
            for (HWND s : p->children)
                if (Window* sw = Win(s); sw && (sw->style & WS_VISIBLE) && IsFrameControl(p, sw))
                    vis.Subtract(RECTL{sw->x - off.x, sw->y - off.y, sw->x + sw->cx - off.x,
                                       sw->y + sw->cy - off.y});
        }
        if (c->style & WS_CLIPSIBLINGS) {
            for (HWND s : p->children) {
                if (s == c->hwnd)
                    break;
                if (Window* sw = Win(s); sw && (sw->style & WS_VISIBLE))
                    vis.Subtract(RECTL{sw->x - off.x, sw->y - off.y, sw->x + sw->cx - off.x,
                                       sw->y + sw->cy - off.y});
            }
        }
        c = p;
    }
    return vis;
}

void MarkDirty(Window* top, const RECTL& storeRect) {
    if (!top->top)
        return;
    RECTL r = RectIntersect(storeRect, RECTL{0, 0, top->top->store.width, top->top->store.height});
    if (RectEmpty(r))
        return;
    // Few large rectangles present faster than many small ones.
    if (top->top->dirty.Rects().size() >= 16) {
        RectList merged(top->top->dirty.Bounds());
        top->top->dirty = merged;
    }
    top->top->dirty.Add(r);
}

void PresentAll() {
    if (!G().driver)
        return;
    // Kept between calls: presenting a sample allocates nothing.
    thread_local std::vector<HWND> tops;
    thread_local std::vector<display::Rect> rects;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        tops.assign(G().topLevels.begin(), G().topLevels.end());
    }
    for (HWND h : tops) {
        // Each thread presents its own windows.
        Window* w = ThisThreads(h);
        if (!w || !w->top || (w->top->dirty.Empty() && !w->top->moved))
            continue;
        if (!(w->style & WS_VISIBLE) || !w->top->driverId) {
            if (!(w->style & WS_VISIBLE))
                w->top->dirty.Clear();
            continue;
        }
        w->top->moved = false;
        rects.clear();
        for (const RECTL& r : w->top->dirty.Rects())
            rects.push_back(
                display::Rect{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom});
        w->top->dirty.Clear();
        G().driver->Present(w->top->driverId, w->top->store, rects);
    }
}

void PresentWhole(Window* top) {
    if (!top->top)
        return;
    MarkDirty(top, RECTL{0, 0, top->top->store.width, top->top->store.height});
}

void SizeStore(display::Surface& store, const Window* w) {
    const LONG n = G().scale;
    store.Resize(std::min(w->cx * n, kMaxStoreSide), std::min(w->cy * n, kMaxStoreSide), 0xFFFFFF);
}

void ResizeStore(Window* w) {
    // A hidden window is painted whole when it shows: its old pixels need not live beside the
    // new ones.
    if (!(w->style & WS_VISIBLE))
        w->top->store = display::Surface{};
    display::Surface fresh;
    SizeStore(fresh, w);
    const display::Surface& old = w->top->store;
    int cw = std::min(fresh.width, old.width), ch = std::min(fresh.height, old.height);
    for (int y = 0; y < ch; ++y)
        std::memcpy(fresh.Row(y), old.Row(y), sizeof(uint32_t) * cw);
    w->top->store = std::move(fresh);
    w->top->dirty.Clear();
    WinInvalidateRect(w->hwnd, nullptr, TRUE);
}

bool FindPaint(Queue& q, HWND& hwnd) {
    thread_local std::vector<Window*> candidates; // kept between calls
    candidates.clear();
    {
        std::lock_guard<std::mutex> guard(G().lock);
        for (auto& [h, w] : G().windows)
            if (w->queue.get() == &q && !w->update.Empty() && w->inPaint == 0)
                candidates.push_back(w.get());
    }
    Window* best = nullptr;
    int bestDepth = 0;
    for (Window* w : candidates) {
        if (!Visible(w)) {
            w->update.Clear();
            continue;
        }
        int d = Depth(w);
        if (!best || d < bestDepth || (d == bestDepth && w->hwnd < best->hwnd)) {
            best = w;
            bestDepth = d;
        }
    }
    if (best)
        hwnd = best->hwnd;
    return best != nullptr;
}

bool HandInvalidation(ForeignInvalidation inv) {
    return WithWindow(inv.hwnd, [&](Window* w) {
        if (!w) {
            SetError(PMERR_INVALID_HWND);
            return false;
        }
        w->queue->invalidations.push_back(std::move(inv));
        WakeLocked(*w->queue);
        return true;
    });
}

void RunForeignInvalidations(Queue& q) {
    std::vector<ForeignInvalidation> handed;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        handed.swap(q.invalidations);
    }
    for (const ForeignInvalidation& inv : handed)
        if (Window* w = Win(inv.hwnd))
            InvalidateWindow(w, inv.whole ? RectList(WindowRect(w)) : inv.area, inv.children);
}

void DropHandlePaints(Window* w) {
    w->update.Clear();
}

} // namespace os2::pm

using namespace os2::pm;
namespace gpi = os2::gpi;
namespace display = os2::display;

BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    if (hwnd == HWND_DESKTOP) {
        std::vector<HWND> tops;
        {
            std::lock_guard<std::mutex> guard(G().lock);
            tops = G().topLevels;
        }
        for (HWND t : tops)
            WinInvalidateRect(t, nullptr, TRUE);
        return TRUE;
    }
    bool children = fIncludeChildren != FALSE;
    if (Window* w = ThisThreads(hwnd)) {
        InvalidateWindow(w, UpdateOf(w, prcl), children);
        return TRUE;
    }
    return HandInvalidation({hwnd, !prcl, prcl ? RectList(*prcl) : RectList(), children});
}

BOOL APIENTRY WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
    if (!hrgn)
        return WinInvalidateRect(hwnd, nullptr, fIncludeChildren);
    bool children = fIncludeChildren != FALSE;
    if (Window* w = ThisThreads(hwnd)) {
        InvalidateWindow(w, AreaOf(hrgn), children);
        return TRUE;
    }
    return HandInvalidation({hwnd, false, AreaOf(hrgn), children});
}

BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    ValidateTree(w, UpdateOf(w, prcl), fIncludeChildren != FALSE);
    return TRUE;
}

BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    if (prcl)
        *prcl = w->update.Bounds();
    return w->update.Empty() ? FALSE : TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return 0;
    RectList update = w->update;
    update.Intersect(WindowRect(w));
    w->update.Clear();
    if (prclPaint)
        *prclPaint = update.Bounds();
    RectList clip = VisibleRegion(w);
    clip.Intersect(update);
    gpi::PsTarget target = MakeTarget(w, clip);
    if (PsInfo* own = hps ? FindSpace(*w->queue, hps) : nullptr) {
        gpi::SetPSClip(hps, target.clip);
        own->programPs = true;
        return hps;
    }
    return MakeSpace(w, target, true);
}

BOOL APIENTRY WinEndPaint(HPS hps) {
    auto q = ThreadQueue();
    PsInfo* info = q ? FindSpace(*q, hps) : nullptr;
    if (!info)
        return FALSE;
    if (info->ownedByPaint) {
        gpi::DestroyPS(hps);
        DropSpace(*q, info);
        return TRUE;
    }
    info->programPs = false;
    if (Window* w = Win(info->hwnd))
        gpi::SetPSClip(hps, MakeTarget(w, VisibleRegion(w)).clip);
    return TRUE;
}

HPS APIENTRY WinGetPS(HWND hwnd) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return 0;
    return MakeSpace(w, MakeTarget(w, VisibleRegion(w)), false);
}

BOOL APIENTRY WinReleasePS(HPS hps) {
    auto q = ThreadQueue();
    PsInfo* info = q ? FindSpace(*q, hps) : nullptr;
    if (!info)
        return FALSE;
    DropSpace(*q, info);
    gpi::DestroyPS(hps);
    return TRUE;
}

LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll,
                              const RECTL* prclClip, HRGN hrgnUpdate, PRECTL prclUpdate, ULONG fs) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return RGN_ERROR;
    RECTL whole = WindowRect(w);
    RECTL scroll = prclScroll ? RectIntersect(*prclScroll, whole) : whole;
    RECTL clip = prclClip ? RectIntersect(*prclClip, whole) : whole;

    // Pixels worth moving: visible and not waiting for a paint.
    RectList visible = VisibleRegion(w);
    Window* top = TopLevelOf(w);
    const int n = G().scale;
    if (top && top->top) {
        // Only what the store holds can move.
        POINTL o = StoreOrigin(w);
        visible.Intersect(
            RECTL{-o.x, -o.y, top->top->store.width / n - o.x, top->top->store.height / n - o.y});
    }
    RectList validSource(scroll);
    validSource.Intersect(visible);
    validSource.Subtract(w->update);

    RectList moved = validSource;
    moved.Offset(dx, dy);
    moved.Intersect(clip);
    moved.Intersect(visible);

    RectList affected(scroll);
    affected.Add(RectOffset(scroll, dx, dy));
    affected.Intersect(clip);
    RectList uncovered = affected;
    uncovered.Subtract(moved);
    uncovered.Intersect(visible); // what children cover is theirs to paint

    if (top && top->top && (dx != 0 || dy != 0) && !moved.Empty())
        MovePixels(top, moved.Rects(), StoreOrigin(w), dx, dy);

    // Pending invalid parts of the scrolled area move with the pixels.
    RectList pending = w->update;
    pending.Intersect(scroll);
    if (!pending.Empty()) {
        w->update.Subtract(pending);
        pending.Offset(dx, dy);
        pending.Intersect(clip);
        w->update.Add(pending);
    }
    if (fs & SW_SCROLLCHILDREN) {
        for (HWND h : w->children)
            if (Window* c = Win(h);
                c && !RectEmpty(RectIntersect(scroll, {c->x, c->y, c->x + c->cx, c->y + c->cy})))
                WinSetWindowPos(h, 0, c->x + dx, c->y + dy, 0, 0, SWP_MOVE);
    }
    if (hrgnUpdate)
        gpi::SetRegionRects(hrgnUpdate, uncovered.Rects());
    if (prclUpdate)
        *prclUpdate = uncovered.Bounds();
    if (fs & SW_INVALIDATERGN)
        InvalidateWindow(w, uncovered, false);
    return uncovered.Complexity();
}
