// Rectangle lists as the window manager keeps update regions, visible regions and scrolled
// areas: disjoint inclusive-exclusive rectangles in one coordinate space.
#pragma once

#include "os2def.h"

#include <vector>

namespace os2::pm {

inline bool RectEmpty(const RECTL& r) {
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}
RECTL RectIntersect(const RECTL& a, const RECTL& b);
RECTL RectOffset(const RECTL& r, LONG dx, LONG dy);

class RectList {
  public:
    RectList() = default;
    explicit RectList(const RECTL& r) { Add(r); }

    bool Empty() const { return rects_.empty(); }
    const std::vector<RECTL>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }

    void Add(const RECTL& r); // union
    void Add(const RectList& other);
    void Subtract(const RECTL& r);
    void Subtract(const RectList& other);
    void Intersect(const RECTL& r);
    void Intersect(const RectList& other);
    void Offset(LONG dx, LONG dy);

    RECTL Bounds() const;
    long long Area() const;
    // RGN_NULL, RGN_RECT (the union is one rectangle) or RGN_COMPLEX.
    LONG Complexity() const;

  private:
    std::vector<RECTL> rects_;
};

} // namespace os2::pm
