// Rectangle-list arithmetic: every list is kept disjoint, so areas add up and a subtraction is
// a split of each rectangle into at most four pieces.
#include "region.h"

#include "os2gpi.h"

#include <algorithm>

namespace os2::pm {

// Disjoint or merely touching inputs give edges that meet or cross: a right edge of 5 against a
// left edge of 8 leaves xLeft 8 and xRight 5. Such results become the all-zero rectangle, so no
// inverted coordinates reach a caller.
RECTL RectIntersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
            std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    if (RectEmpty(r))
        return RECTL{0, 0, 0, 0};
    return r;
}

RECTL RectOffset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

namespace {

// Pieces of `r` outside `cut`, appended to `out`.
void SplitOutside(const RECTL& r, const RECTL& cut, std::vector<RECTL>& out) {
    RECTL i = RectIntersect(r, cut);
    if (RectEmpty(i)) {
        out.push_back(r);
        return;
    }
    // The strips below and above take the full width of `r`; the left and right pieces span only
    // the height of the overlap, so no two pieces share a corner. Cutting {3,3,7,7} out of
    // {0,0,10,10} gives areas 30, 30, 12 and 12, which is 100 less 16.
    if (r.yBottom < i.yBottom)
        out.push_back({r.xLeft, r.yBottom, r.xRight, i.yBottom});
    if (i.yTop < r.yTop)
        out.push_back({r.xLeft, i.yTop, r.xRight, r.yTop});
    if (r.xLeft < i.xLeft)
        out.push_back({r.xLeft, i.yBottom, i.xLeft, i.yTop});
    if (i.xRight < r.xRight)
        out.push_back({i.xRight, i.yBottom, r.xRight, i.yTop});
}

} // namespace

void RectList::Add(const RECTL& r) {
    if (RectEmpty(r))
        return;
    // `pieces` holds what is left of `r` after each stored rectangle has been cut from it. Only
    // area not yet covered is appended, which keeps the list disjoint, and a fully covered `r`
    // changes nothing.
    std::vector<RECTL> pieces{r};
    for (const RECTL& have : rects_) {
        std::vector<RECTL> next;
        for (const RECTL& p : pieces)
            SplitOutside(p, have, next);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectList::Add(const RectList& other) {
    for (const RECTL& r : other.rects_)
        Add(r);
}

void RectList::Subtract(const RECTL& r) {
    if (RectEmpty(r))
        return;
    std::vector<RECTL> out;
    for (const RECTL& have : rects_)
        SplitOutside(have, r, out);
    rects_.swap(out);
}

void RectList::Subtract(const RectList& other) {
    for (const RECTL& r : other.rects_)
        Subtract(r);
}

void RectList::Intersect(const RECTL& r) {
    std::vector<RECTL> out;
    for (const RECTL& have : rects_) {
        RECTL i = RectIntersect(have, r);
        if (!RectEmpty(i))
            out.push_back(i);
    }
    rects_.swap(out);
}

void RectList::Intersect(const RectList& other) {
    std::vector<RECTL> out;
    // Both lists are disjoint, so the overlaps of different pairs are disjoint too and need no
    // further splitting.
    for (const RECTL& a : rects_)
        for (const RECTL& b : other.rects_) {
            RECTL i = RectIntersect(a, b);
            if (!RectEmpty(i))
                out.push_back(i);
        }
    rects_.swap(out);
}

void RectList::Offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_)
        r = RectOffset(r, dx, dy);
}

RECTL RectList::Bounds() const {
    if (rects_.empty())
        return RECTL{0, 0, 0, 0};
    RECTL b = rects_.front();
    for (const RECTL& r : rects_) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

long long RectList::Area() const {
    long long a = 0;
    for (const RECTL& r : rects_)
        a += static_cast<long long>(r.xRight - r.xLeft) * (r.yTop - r.yBottom);
    return a;
}

LONG RectList::Complexity() const {
    if (rects_.empty())
        return RGN_NULL;
    RECTL b = Bounds();
    long long boxArea = static_cast<long long>(b.xRight - b.xLeft) * (b.yTop - b.yBottom);
    // With no overlaps in the list, the summed area equals that of the bounding box exactly when
    // the rectangles fill it, however many pieces they are in.
    return Area() == boxArea ? RGN_RECT : RGN_COMPLEX;
}

} // namespace os2::pm
