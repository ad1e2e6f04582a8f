// Region algebra over canonical band lists.
#include "gpi/region_math.h"

#include "os2gpi.h"

#include <algorithm>

namespace os2::gpi {

namespace {

struct Span {
    LONG x0, x1;
    bool operator==(const Span&) const = default;
};

// The merged x-spans of `rects` that cover the whole band [y0, y1).
std::vector<Span> SpansIn(const Rects& rects, LONG y0, LONG y1) {
    std::vector<Span> spans;
    for (const RECTL& r : rects)
        if (r.yBottom <= y0 && r.yTop >= y1 && r.xLeft < r.xRight)
            spans.push_back({r.xLeft, r.xRight});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        if (!merged.empty() && s.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, s.x1);
        else
            merged.push_back(s);
    }
    return merged;
}

bool Inside(const std::vector<Span>& spans, LONG x) {
    for (const Span& s : spans)
        if (x >= s.x0 && x < s.x1)
            return true;
    return false;
}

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

} // namespace

Rects Combine(const Rects& a, const Rects& b, RegionOp op) {
    std::vector<LONG> ys;
    for (const Rects* list : {&a, &b})
        for (const RECTL& r : *list)
            if (r.xLeft < r.xRight && r.yBottom < r.yTop) {
                ys.push_back(r.yBottom);
                ys.push_back(r.yTop);
            }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Rects out;
    size_t previousBand = 0; // first rectangle of the band below in `out`
    std::vector<Span> previousSpans;
    LONG previousTop = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        LONG y0 = ys[i], y1 = ys[i + 1];
        std::vector<Span> sa = SpansIn(a, y0, y1), sb = SpansIn(b, y0, y1);
        std::vector<LONG> xs;
        for (const auto* spans : {&sa, &sb})
            for (const Span& s : *spans) {
                xs.push_back(s.x0);
                xs.push_back(s.x1);
            }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<Span> band;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            if (!Apply(op, Inside(sa, xs[j]), Inside(sb, xs[j])))
                continue;
            if (!band.empty() && band.back().x1 == xs[j])
                band.back().x1 = xs[j + 1];
            else
                band.push_back({xs[j], xs[j + 1]});
        }
        if (band.empty())
            continue;
        if (band == previousSpans && previousTop == y0) {
            for (size_t k = previousBand; k < out.size(); ++k)
                out[k].yTop = y1;
        } else {
            previousBand = out.size();
            for (const Span& s : band)
                out.push_back({s.x0, y0, s.x1, y1});
            previousSpans = band;
        }
        previousTop = y1;
    }
    return out;
}

Rects Normalise(const Rects& rects) {
    return Combine(rects, {}, RegionOp::Or);
}

Rects Offset(const Rects& rects, LONG dx, LONG dy) {
    Rects out = rects;
    for (RECTL& r : out) {
        r.xLeft += dx;
        r.xRight += dx;
        r.yBottom += dy;
        r.yTop += dy;
    }
    return out;
}

LONG Complexity(const Rects& canonical) {
    return canonical.empty() ? RGN_NULL : canonical.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

RECTL Bounds(const Rects& rects) {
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

bool Contains(const Rects& rects, LONG x, LONG y) {
    for (const RECTL& r : rects)
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop)
            return true;
    return false;
}

} // namespace os2::gpi
