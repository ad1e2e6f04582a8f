// Presentation spaces: the handle table and the clipped canvas every primitive draws through.
#include "gpi/ps.h"

#include "gpi/handle_table.h"

#include "os2gpi.h"

#include <algorithm>
#include <vector>

namespace os2::gpi {

namespace {

HandleTable<PresentationSpace>& Spaces() {
    static HandleTable<PresentationSpace> table(HandleKind::Space);
    return table;
}

} // namespace

void ResetAttributes(PresentationSpace& ps) {
    ps.colour = CLR_NEUTRAL;
    ps.backColour = CLR_BACKGROUND;
    ps.backMix = BM_LEAVEALONE;
    ps.position = {0, 0};
    ps.rgbMode = false;
    ps.redefined.fill(false);
}

HPS CreatePS(const PsTarget& target) {
    // This runs with the table's lock held, and that mutex is not recursive: calling back into
    // Spaces() from here would deadlock.
    return Spaces().Add([&](PresentationSpace& ps) {
        // Whatever the slot's last space left, this one starts as a new space: it keeps only
        // the room of the clip list and the font name.
        PresentationSpace fresh;
        // The old target is moved in first so that the assignment after it can reuse its storage;
        // assigning to an empty target would have to allocate.
        fresh.target = std::move(ps.target);
        fresh.target = target;
        ResetAttributes(fresh);
        ps = std::move(fresh);
    });
}

void DestroyPS(HPS hps) {
    Spaces().Remove(hps);
}

// The table's lock is released on return. The pointer holds until DestroyPS; after that the slot
// may serve another space.
PresentationSpace* LookupPS(HPS hps) {
    return Spaces().Find(hps);
}

// A canvas copies its clip rectangles when it is made, so a new clip list takes effect with the
// next canvas. An unknown handle is ignored.
void SetPSClip(HPS hps, std::span<const display::Rect> clip) {
    if (PresentationSpace* ps = LookupPS(hps))
        ps->target.clip = ClipRects(clip);
}

const PsTarget* QueryPSTarget(HPS hps) {
    PresentationSpace* ps = LookupPS(hps);
    return ps ? &ps->target : nullptr;
}

Canvas::Canvas(PresentationSpace& ps, const RECTL* limit) : ps_(ps) {
    const PsTarget& t = ps.target;
    if (!t.store)
        return;
    // Never outside the window or the store, whatever the clip list says.
    const int n = t.scale;
    // Bounds in store pels, right and upper edges exclusive. With originX -10, width 100, scale 1
    // and a store 80 wide, x runs from 0 to 80.
    int wx0 = std::max(t.originX, 0), wy0 = std::max(t.originY, 0);
    int wx1 = std::min(t.originX + t.width * n, t.store->width);
    int wy1 = std::min(t.originY + t.height * n, t.store->height);
    // The limit is in window units and is scaled before the origin is added: originX 10, scale 2
    // and xLeft 5 give 20.
    if (limit) {
        wx0 = std::max<int>(wx0, t.originX + limit->xLeft * n);
        wy0 = std::max<int>(wy0, t.originY + limit->yBottom * n);
        wx1 = std::min<int>(wx1, t.originX + limit->xRight * n);
        wy1 = std::min<int>(wy1, t.originY + limit->yTop * n);
    }
    // Empty intersections are dropped, so each rectangle kept has at least one pel and lies inside
    // the store.
    for (const display::Rect& c : t.clip) {
        int x0 = std::max(c.x, wx0), y0 = std::max(c.y, wy0);
        int x1 = std::min(c.x + c.cx, wx1), y1 = std::min(c.y + c.cy, wy1);
        if (x0 < x1 && y0 < y1)
            clips_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // One box for each clip rectangle, under the same index; Touch relies on that.
    touched_.resize(clips_.size());
}

namespace {

// The pels of a canvas that reports its changes only, as they were before it drew; kept for the
// thread, so that drawing a figure again allocates nothing once warm.
thread_local std::vector<uint32_t> tSnapshot;

} // namespace

// Call it before drawing. The snapshot belongs to the thread, so a second canvas in this mode on
// the same thread would overwrite it while the first still needs it.
void Canvas::ReportChangesOnly() {
    const PsTarget& t = ps_.target;
    // Without a callback there is nobody to report to. A second call must not take a new snapshot,
    // as that would hold pels already drawn.
    if (!t.touched || changesOnly_)
        return;
    size_t pels = 0;
    for (const display::Rect& c : clips_)
        pels += static_cast<size_t>(c.cx) * c.cy;
    tSnapshot.resize(pels);
    uint32_t* out = tSnapshot.data();
    // Rows are packed without gaps, clip after clip and upwards from c.y; the destructor reads
    // them back in exactly this order.
    for (const display::Rect& c : clips_)
        for (int y = c.y; y < c.y + c.cy; ++y, out += c.cx)
            std::copy_n(t.store->Row(y) + c.x, c.cx, out);
    changesOnly_ = true;
}

Canvas::~Canvas() {
    const PsTarget& t = ps_.target;
    if (!t.touched)
        return;
    if (changesOnly_) {
        const uint32_t* before = tSnapshot.data();
        for (size_t i = 0; i < clips_.size(); ++i) {
            const display::Rect& c = clips_[i];
            // Drops the box gathered while drawing; it is built again below from the pels that
            // really differ.
            touched_[i].used = false;
            for (int y = c.y; y < c.y + c.cy; ++y, before += c.cx) {
                const uint32_t* row = t.store->Row(y) + c.x;
                int x0 = 0;
                // In a row of 10 pels where 3 and 6 changed, x0 stops at 3 and x1 at 7, which is
                // exclusive.
                while (x0 < c.cx && row[x0] == before[x0])
                    ++x0;
                if (x0 == c.cx)
                    continue;
                int x1 = c.cx;
                // Needs no bound of its own: the pel at x0 differs, so the loop stops there at the
                // latest.
                while (row[x1 - 1] == before[x1 - 1])
                    --x1;
                Touch(i, c.x + x0, y, c.x + x1, y + 1);
            }
        }
    }
    // At most one call for each clip rectangle, in store coordinates, with the box's edges turned
    // into a size.
    for (const Box& b : touched_)
        if (b.used)
            t.touched(t.window, {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
}

// Grows a single bounding box, so two distant changes in one clip also cover what lies between
// them. x1 and y1 are exclusive.
void Canvas::Touch(size_t clip, int x0, int y0, int x1, int y1) {
    Box& b = touched_[clip];
    if (!b.used) {
        b = {x0, y0, x1, y1, true};
        return;
    }
    b.x0 = std::min(b.x0, x0);
    b.y0 = std::min(b.y0, y0);
    b.x1 = std::max(b.x1, x1);
    b.y1 = std::max(b.y1, y1);
}

void Canvas::Fill(int x0, int y0, int x1, int y1, uint32_t rgb) {
    const int n = Scale();
    // Edges are scaled, not sizes: at scale 2, x from 3 to 5 becomes 6 to 10, so neighbouring
    // rectangles still meet without a gap.
    FillDevice(x0 * n, y0 * n, x1 * n, y1 * n, rgb);
}

void Canvas::FillDevice(int x0, int y0, int x1, int y1, uint32_t rgb) {
    if (x0 >= x1 || y0 >= y1)
        return;
    // Moves from the window's origin to the store's, the coordinates clips_ uses.
    x0 += ps_.target.originX;
    x1 += ps_.target.originX;
    y0 += ps_.target.originY;
    y1 += ps_.target.originY;
    display::Surface& s = *ps_.target.store;
    for (size_t i = 0; i < clips_.size(); ++i) {
        const display::Rect& c = clips_[i];
        int cx0 = std::max(x0, c.x), cy0 = std::max(y0, c.y);
        int cx1 = std::min(x1, c.x + c.cx), cy1 = std::min(y1, c.y + c.cy);
        if (cx0 >= cx1 || cy0 >= cy1)
            continue;
        for (int y = cy0; y < cy1; ++y)
            std::fill(s.Row(y) + cx0, s.Row(y) + cx1, rgb);
        Touch(i, cx0, cy0, cx1, cy1);
    }
}

void Canvas::Plot(int x, int y, uint32_t rgb) {
    Blend(x, y, rgb, 255);
}

void Canvas::Blend(int x, int y, uint32_t rgb, unsigned alpha) {
    const int n = Scale();
    if (n == 1) {
        BlendDevice(x, y, rgb, alpha);
        return;
    }
    // An opaque unit is one fill of n by n device pels, with a single Touch for each clip it
    // meets.
    if (alpha >= 255) {
        FillDevice(x * n, y * n, (x + 1) * n, (y + 1) * n, rgb);
        return;
    }
    for (int dy = 0; dy < n; ++dy)
        for (int dx = 0; dx < n; ++dx)
            BlendDevice(x * n + dx, y * n + dy, rgb, alpha);
}

void Canvas::BlendDevice(int x, int y, uint32_t rgb, unsigned alpha) {
    // Leaves before Touch, so a fully transparent pel is not reported as changed.
    if (alpha == 0)
        return;
    x += ps_.target.originX;
    y += ps_.target.originY;
    for (size_t i = 0; i < clips_.size(); ++i) {
        const display::Rect& c = clips_[i];
        if (x < c.x || x >= c.x + c.cx || y < c.y || y >= c.y + c.cy)
            continue;
        uint32_t& pel = ps_.target.store->Row(y)[x];
        if (alpha >= 255) {
            pel = rgb;
        } else {
            // Adding 127 rounds to the nearest value instead of down. With alpha 128, 200 over 100
            // gives (25600 + 12700 + 127) / 255 = 150.
            auto mix = [alpha](uint32_t over, uint32_t under) {
                return (over * alpha + under * (255 - alpha) + 127) / 255;
            };
            // Each result is at most 255, so no channel spills into the next. The top byte becomes
            // 0 here, whereas an opaque pel takes rgb as it is.
            pel = mix((rgb >> 16) & 0xFF, (pel >> 16) & 0xFF) << 16 |
                  mix((rgb >> 8) & 0xFF, (pel >> 8) & 0xFF) << 8 | mix(rgb & 0xFF, pel & 0xFF);
        }
        Touch(i, x, y, x + 1, y + 1);
        return; // clip rectangles do not overlap
    }
}

// Ignores the clip list: any pel inside both the window and the store can be read, even one this
// canvas may not draw.
bool Canvas::Read(int x, int y, uint32_t& rgb) const {
    const PsTarget& t = ps_.target;
    if (!t.store || x < 0 || y < 0 || x >= t.width || y >= t.height)
        return false;
    // Takes the first device pel of the scaled block: at scale 2, x = 3 reads column 6 from the
    // origin.
    int sx = x * t.scale + t.originX, sy = y * t.scale + t.originY;
    if (sx < 0 || sy < 0 || sx >= t.store->width || sy >= t.store->height)
        return false;
    rgb = t.store->At(sx, sy);
    return true;
}

} // namespace os2::gpi
