// A small anti-aliased painter for pictures drawn once, such as icons: shapes are inside-tests
// in pixel coordinates (top-left origin, y down), sampled 4 x 4 times per pixel and blended over
// what is there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace os2::raster {

struct Colour {
    double r = 0, g = 0, b = 0, a = 0; // 0..1, not premultiplied
};

Colour Rgb(uint32_t rgb, double alpha = 1.0);
Colour Mix(const Colour& from, const Colour& to, double t);

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Colour(double x, double y)>;

class Canvas {
  public:
    Canvas(int width, int height, Colour fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Colour& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Colour colour);

    // 0xAARRGGBB, top row first.
    std::vector<uint32_t> Argb() const;

  private:
    int width_, height_;
    std::vector<Colour> pixels_;
};

// Shapes.
Shape RoundRect(double x0, double y0, double x1, double y1, double radius);
Shape Rect(double x0, double y0, double x1, double y1);
Shape Disc(double cx, double cy, double radius);
Shape Polygon(std::vector<std::pair<double, double>> points);
// A line through the points, `width` wide, with round ends and joins.
Shape Polyline(std::vector<std::pair<double, double>> points, double width);
Shape Ring(const Shape& outer, const Shape& inner);

} // namespace os2::raster
