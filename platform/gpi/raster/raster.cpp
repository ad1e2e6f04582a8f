// The painter of pictures drawn once.
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace os2::raster {

// The top byte of `rgb` is ignored, so opacity comes from `alpha` alone.
Colour Rgb(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// `t` is held to 0..1, so a gradient evaluated past its ends keeps the end colour instead of
// running out of range.
Colour Mix(const Colour& from, const Colour& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

// The width is widened before the multiplication so that the product is not computed in int.
// Neither size may be negative.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    constexpr int kSamples = 4;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) {
                        ++hits;
                    }
                }
            }
            if (hits == 0) {
                continue;
            }
            // The paint is asked once, at the pixel's centre, which may lie outside a shape that
            // covers just a corner. A paint must therefore answer for points slightly beyond its
            // shape.
            Colour src = paint(x + 0.5, y + 0.5);
            // Coverage scales opacity: 8 hits of 16 with a source alpha of 0.5 give 0.25.
            double alpha = src.a * hits / (kSamples * kSamples);
            Colour& dst = pixels_[static_cast<size_t>(y) * width_ + x];
            double outA = alpha + dst.a * (1 - alpha);
            // With nothing visible in either layer, the division in `blend` would be by zero.
            if (outA <= 0) {
                continue;
            }
            // Colours are not premultiplied, so each is weighted by its own alpha and the sum
            // divided by the resulting one. Over a fully transparent pixel this gives back the
            // source colour itself, with no dark fringe from the hidden colour below.
            auto blend = [&](double s, double d) {
                return (s * alpha + d * dst.a * (1 - alpha)) / outA;
            };
            dst = {blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b), outA};
        }
    }
}

void Canvas::Fill(const Shape& shape, Colour colour) {
    Fill(shape, [colour](double, double) { return colour; });
}

std::vector<uint32_t> Canvas::Argb() const {
    std::vector<uint32_t> out;
    out.reserve(pixels_.size());
    auto byte = [](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (const Colour& c : pixels_) {
        out.push_back(byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
    }
    return out;
}

Shape RoundRect(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) {
            return false;
        }
        // Finds the nearest point of the rectangle shrunk by `radius`; beside a straight edge that
        // lies directly across, in a corner it is the arc's centre. For 0,0..10,10 with radius 3,
        // the point 1,1 is measured from 3,3: 8 <= 9, inside. The radius may be at most half of
        // either side, or the clamp bounds cross.
        double cx = std::clamp(x, x0 + radius, x1 - radius);
        double cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape Disc(double cx, double cy, double radius) {
    return [=](double x, double y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        // `j` trails `i` and starts at the last point, which closes the outline. An empty list
        // never enters the loop, so the wrapped `j` is not used.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            // Counts crossings to the right of the point, an odd number meaning inside. The first
            // test rejects horizontal edges, which keeps the divisor from being zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                inside = !inside;
            }
        }
        return inside;
    };
}

Shape Polyline(std::vector<std::pair<double, double>> points, double width) {
    double r2 = width * width / 4;
    return [points = std::move(points), r2](double x, double y) {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            auto [ax, ay] = points[i];
            auto [bx, by] = points[i + 1];
            double dx = bx - ax, dy = by - ay;
            double len2 = dx * dx + dy * dy;
            // Clamping to the segment's ends is what makes ends and joins round. A zero-length
            // segment becomes a dot, while a list of one point draws nothing.
            double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
            double px = ax + t * dx - x, py = ay + t * dy - y;
            if (px * px + py * py <= r2) {
                return true;
            }
        }
        return false;
    };
}

Shape Ring(const Shape& outer, const Shape& inner) {
    return [outer, inner](double x, double y) { return outer(x, y) && !inner(x, y); };
}

} // namespace os2::raster
