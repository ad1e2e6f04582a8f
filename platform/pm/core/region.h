// Update regions, visible regions and scrolled areas as the window manager keeps them: regions
// of GPI's algebra in one coordinate space, changed in place.
#pragma once

#include "gpi/region_math.h"
#include "os2def.h"

namespace os2::pm {

using gpi::RectEmpty;
using gpi::RectIntersect;
using gpi::RectOffset;

class RectList {
  public:
    RectList() = default;
    explicit RectList(const RECTL& r) { Add(r); }

    bool Empty() const { return rects_.empty(); }
    const gpi::Rects& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }

    void Add(const RECTL& r) { Apply({&r, 1}, gpi::RegionOp::Or); }
    void Add(const RectList& other) { Apply(other.rects_, gpi::RegionOp::Or); }
    void Subtract(const RECTL& r) { Apply({&r, 1}, gpi::RegionOp::Diff); }
    void Subtract(const RectList& other) { Apply(other.rects_, gpi::RegionOp::Diff); }
    void Intersect(const RECTL& r) { Apply({&r, 1}, gpi::RegionOp::And); }
    void Intersect(const RectList& other) { Apply(other.rects_, gpi::RegionOp::And); }
    void Offset(LONG dx, LONG dy) { rects_ = gpi::Offset(rects_, dx, dy); }

    RECTL Bounds() const { return gpi::Bounds(rects_); }
    // RGN_NULL, RGN_RECT (the region is one rectangle) or RGN_COMPLEX.
    LONG Complexity() const { return gpi::Complexity(rects_); }

  private:
    void Apply(std::span<const RECTL> other, gpi::RegionOp op) {
        rects_ = gpi::Combine(rects_, other, op);
    }

    gpi::Rects rects_;
};

} // namespace os2::pm
