// The on-screen rule for top-level windows over the screen's monitors.
#include "onscreen.h"

#include "region.h"

#include <algorithm>
#include <limits>

namespace os2::pm {

namespace {

// How far apart two rectangles lie, squared; 0 when they touch or overlap.
long long GapSquared(const RECTL& a, const RECTL& b) {
    // For an upright pair, at most one difference is positive on each axis. With a spanning 0 to
    // 100 and b 150 to 250, dx is 50; where the spans meet it is 0.
    long long dx = std::max<long long>({0, b.xLeft - a.xRight, a.xLeft - b.xRight});
    long long dy = std::max<long long>({0, b.yBottom - a.yTop, a.yBottom - b.yTop});
    return dx * dx + dy * dy;
}

long long Overlap(const RECTL& a, const RECTL& b) {
    long long cx = std::min(a.xRight, b.xRight) - std::max(a.xLeft, b.xLeft);
    long long cy = std::min(a.yTop, b.yTop) - std::max(a.yBottom, b.yBottom);
    // Both sides are tested because two negative ones would multiply into a positive area.
    return cx > 0 && cy > 0 ? cx * cy : 0;
}

} // namespace

RECTL MonitorOf(const RECTL& r, std::span<const RECTL> monitors) {
    RECTL best{};
    long long bestOverlap = 0, bestGap = std::numeric_limits<long long>::max();
    for (const RECTL& m : monitors) {
        long long overlap = Overlap(r, m), gap = GapSquared(r, m);
        // Gaps count only until some monitor overlaps. The strict comparisons leave a tie with the
        // earlier monitor.
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
            best = m;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return best;
}

POINTL KeepOnScreen(POINTL at, LONG cx, LONG cy, std::span<const RECTL> monitors) {
    const RECTL frame{at.x, at.y, at.x + cx, at.y + cy};
    RectList unseen(frame);
    for (const RECTL& m : monitors)
        unseen.Subtract(m);
    if (unseen.Empty() || monitors.empty())
        return at;
    RECTL m = MonitorOf(frame, monitors);
    // The left edge is applied last and so wins for an oversized frame: 2000 wide on 0 to 1920
    // gives -80, then 0.
    LONG x = std::max<LONG>(std::min(at.x, m.xRight - cx), m.xLeft);
    // Here the top edge wins: 1200 high on 0 to 1080 gives y = -120, with the overhang below.
    LONG y = std::min(std::max<LONG>(at.y, m.yBottom), m.yTop - cy);
    return POINTL{x, y};
}

} // namespace os2::pm
