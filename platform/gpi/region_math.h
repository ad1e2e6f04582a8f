// Rectangle-list algebra behind regions. A region is kept in one canonical form: horizontal
// bands from the bottom up, each a row of disjoint rectangles from left to right, neighbouring
// bands with the same rows merged. So a region that is one rectangle is always one rectangle,
// whatever pieces made it. The window manager keeps its update, visible and dirty regions in
// this form too. A region of a few rectangles lives inside its list: combining such regions
// allocates nothing.
#pragma once

#include "gpi/small_vector.h"
#include "os2def.h"

#include <span>

namespace os2::gpi {

enum class RegionOp { Or, And, Xor, Diff };

using Rects = SmallVector<RECTL, 8>;

inline bool RectEmpty(const RECTL& r) {
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}
// All zero when they do not meet.
RECTL RectIntersect(const RECTL& a, const RECTL& b);
RECTL RectOffset(const RECTL& r, LONG dx, LONG dy);

// The canonical form of a union of any rectangles (empty ones are dropped).
Rects Normalise(std::span<const RECTL> rects);
// The operands are canonical lists (a single rectangle is one, an empty one stands for none).
Rects Combine(std::span<const RECTL> canonicalA, std::span<const RECTL> canonicalB, RegionOp op);
Rects Offset(std::span<const RECTL> rects, LONG dx, LONG dy);
// RGN_NULL, RGN_RECT or RGN_COMPLEX of a canonical list.
LONG Complexity(std::span<const RECTL> canonical);
// Bounding box; all zero for an empty list.
RECTL Bounds(std::span<const RECTL> rects);
bool Contains(std::span<const RECTL> rects, LONG x, LONG y);

} // namespace os2::gpi
