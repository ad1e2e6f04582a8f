// Region algebra over canonical band lists: one sweep from the bottom up walks the bands of
// both operands together, and within each band one sweep from the left walks their edges, so a
// combination costs the sum of the operands' sizes.
#include "gpi/region_math.h"

#include "os2gpi.h"

#include <algorithm>
#include <limits>

namespace os2::gpi {

namespace {

constexpr LONG kNone = std::numeric_limits<LONG>::max();

bool Apply(RegionOp op, bool a, bool b) {
    switch (op) {
    case RegionOp::Or:
        return a || b;
    case RegionOp::And:
        return a && b;
    case RegionOp::Xor:
        return a != b;
    case RegionOp::Diff:
        return a && !b;
    }
    return false;
}

// The bands of a canonical list one after the other: the rectangles of a band share their
// bottom and top.
class Bands {
  public:
    explicit Bands(std::span<const RECTL> rects) : rects_(rects) { Find(); }
    bool Done() const { return at_ == rects_.size(); }
    LONG Bottom() const { return Done() ? kNone : rects_[at_].yBottom; }
    LONG Top() const { return rects_[at_].yTop; }
    std::span<const RECTL> Row() const { return rects_.subspan(at_, end_ - at_); }
    void Next() {
        at_ = end_;
        Find();
    }

  private:
    void Find() {
        end_ = at_;
        while (end_ < rects_.size() && rects_[end_].yBottom == rects_[at_].yBottom)
            ++end_;
    }
    std::span<const RECTL> rects_;
    size_t at_ = 0, end_ = 0;
};

// Left or right edge `k` of a row: 0 is the first rectangle's left.
LONG Edge(std::span<const RECTL> row, size_t k) {
    return k % 2 ? row[k / 2].xRight : row[k / 2].xLeft;
}

// Appends the band [y0, y1) of `op` over the rows `a` and `b`, merged into the band below
// when that one ends at y0 with the same row.
void AppendBand(Rects& out, size_t& below, std::span<const RECTL> a, std::span<const RECTL> b,
                RegionOp op, LONG y0, LONG y1) {
    const size_t first = out.size();
    bool inA = false, inB = false, inside = false;
    LONG from = 0;
    const size_t na = 2 * a.size(), nb = 2 * b.size();
    for (size_t ea = 0, eb = 0; ea < na || eb < nb;) {
        LONG x = ea == na   ? Edge(b, eb)
                 : eb == nb ? Edge(a, ea)
                            : std::min(Edge(a, ea), Edge(b, eb));
        if (ea < na && Edge(a, ea) == x) {
            inA = !inA;
            ++ea;
        }
        if (eb < nb && Edge(b, eb) == x) {
            inB = !inB;
            ++eb;
        }
        bool now = Apply(op, inA, inB);
        if (now && !inside)
            from = x;
        else if (!now && inside)
            out.push_back({from, y0, x, y1});
        inside = now;
    }
    if (out.size() == first)
        return;
    const size_t count = out.size() - first;
    bool same = below < first && first - below == count && out[below].yTop == y0;
    for (size_t k = 0; same && k < count; ++k)
        same = out[below + k].xLeft == out[first + k].xLeft &&
               out[below + k].xRight == out[first + k].xRight;
    if (!same) {
        below = first;
        return;
    }
    for (size_t k = below; k < first; ++k)
        out[k].yTop = y1;
    out.erase(out.begin() + first, out.end());
}

// A lone empty rectangle is how callers pass "nothing".
std::span<const RECTL> Operand(std::span<const RECTL> rects) {
    return rects.size() == 1 && RectEmpty(rects[0]) ? std::span<const RECTL>{} : rects;
}

bool Covers(const RECTL& outer, const RECTL& inner) {
    return outer.xLeft <= inner.xLeft && outer.yBottom <= inner.yBottom &&
           outer.xRight >= inner.xRight && outer.yTop >= inner.yTop;
}

bool Meet(const RECTL& p, const RECTL& q) {
    return !RectEmpty(RectIntersect(p, q));
}

// The answers that need no sweep, for the window manager's common cases: a rectangle added
// where the region already is, or clipped by one that holds it or misses it.
bool Shortcut(std::span<const RECTL> a, std::span<const RECTL> b, RegionOp op, Rects& out) {
    if (a.empty() || b.empty()) {
        bool keepA = op != RegionOp::And, keepB = op == RegionOp::Or || op == RegionOp::Xor;
        out = a.empty() ? (keepB ? Rects(b) : Rects()) : (keepA ? Rects(a) : Rects());
        return true;
    }
    const RECTL boxA = Bounds(a), boxB = Bounds(b);
    if (!Meet(boxA, boxB) && (op == RegionOp::And || op == RegionOp::Diff)) {
        out = op == RegionOp::And ? Rects() : Rects(a);
        return true;
    }
    if (b.size() == 1 && Covers(b[0], boxA) && op != RegionOp::Xor) {
        out = op == RegionOp::And ? Rects(a) : op == RegionOp::Or ? Rects(b) : Rects();
        return true;
    }
    if (b.size() == 1 && op == RegionOp::Or &&
        std::any_of(a.begin(), a.end(), [&](const RECTL& r) { return Covers(r, b[0]); })) {
        out = Rects(a);
        return true;
    }
    return false;
}

} // namespace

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

Rects Combine(std::span<const RECTL> canonicalA, std::span<const RECTL> canonicalB, RegionOp op) {
    Rects out;
    if (Shortcut(Operand(canonicalA), Operand(canonicalB), op, out))
        return out;
    Bands a(Operand(canonicalA)), b(Operand(canonicalB));
    size_t below = 0; // first rectangle of the last band in `out`
    LONG y = std::min(a.Bottom(), b.Bottom());
    while (!a.Done() || !b.Done()) {
        bool inA = a.Bottom() <= y, inB = b.Bottom() <= y;
        if (!inA && !inB) { // a gap in both
            y = std::min(a.Bottom(), b.Bottom());
            continue;
        }
        LONG top = std::min(inA ? a.Top() : a.Bottom(), inB ? b.Top() : b.Bottom());
        AppendBand(out, below, inA ? a.Row() : std::span<const RECTL>{},
                   inB ? b.Row() : std::span<const RECTL>{}, op, y, top);
        y = top;
        if (inA && a.Top() == y)
            a.Next();
        if (inB && b.Top() == y)
            b.Next();
    }
    return out;
}

Rects Normalise(std::span<const RECTL> rects) {
    Rects out;
    for (const RECTL& r : rects)
        if (!RectEmpty(r))
            out = Combine(out, {&r, 1}, RegionOp::Or);
    return out;
}

Rects Offset(std::span<const RECTL> rects, LONG dx, LONG dy) {
    Rects out;
    for (const RECTL& r : rects)
        out.push_back(RectOffset(r, dx, dy));
    return out;
}

LONG Complexity(std::span<const RECTL> canonical) {
    return canonical.empty() ? RGN_NULL : canonical.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

RECTL Bounds(std::span<const RECTL> rects) {
    if (rects.empty())
        return {0, 0, 0, 0};
    RECTL b = rects.front();
    for (const RECTL& r : rects) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

bool Contains(std::span<const RECTL> rects, LONG x, LONG y) {
    for (const RECTL& r : rects)
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            return true;
    return false;
}

} // namespace os2::gpi
