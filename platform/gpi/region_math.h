// Rectangle-list algebra behind regions. A region is kept in one canonical form: horizontal
// bands from the bottom up, each a row of disjoint rectangles from left to right, neighbouring
// bands with the same rows merged. So a region that is one rectangle is always one rectangle,
// whatever pieces made it. The window manager uses this for update regions too.
#pragma once

#include "os2def.h"

#include <vector>

namespace os2::gpi {

enum class RegionOp { Or, And, Xor, Diff };

using Rects = std::vector<RECTL>;

// The canonical form of a union of rectangles (empty ones are dropped).
Rects Normalise(const Rects& rects);
Rects Combine(const Rects& a, const Rects& b, RegionOp op);
Rects Offset(const Rects& rects, LONG dx, LONG dy);
// RGN_NULL, RGN_RECT or RGN_COMPLEX of a canonical list.
LONG Complexity(const Rects& canonical);
// Bounding box; all zero for an empty list.
RECTL Bounds(const Rects& rects);
bool Contains(const Rects& rects, LONG x, LONG y);

} // namespace os2::gpi
