// The drawing of the artwork. Everything is laid out in fractions of the picture's size, so
// each size is drawn afresh rather than scaled from another.
#include "drawing.h"

#include <algorithm>
#include <cmath>

namespace artgen {
namespace {

using namespace os2::raster;

const Colour kNavy = Rgb(0x16233F);
const Colour kDeepTeal = Rgb(0x0B5566);
const Colour kTeal = Rgb(0x27C2B0);
const Colour kLime = Rgb(0xA6E85C);
const Colour kAmber = Rgb(0xFFB23F);

// Heights (0..1) of the chart's bars: two waves that look like a busy machine settling down.
double BarHeight(int i, int count) {
    // Runs from 0 at the first bar to 1 at the last; the max keeps a single bar from dividing by
    // zero.
    double t = static_cast<double>(i) / std::max(1, count - 1);
    double h = 0.42 + 0.22 * std::sin(t * 7.0 + 0.4) + 0.14 * std::sin(t * 17.0 + 1.3) + 0.18 * t;
    // The sum lies between 0.06 and 0.96 at the extremes, so the clamp only trims the ends: no bar
    // vanishes or fills the whole height. The first bar, at t = 0, comes to about 0.64.
    return std::clamp(h, 0.12, 0.95);
}

// A strip chart inside the box (x0, y0)-(x1, y1): a few grid lines, bars, a trace over them.
void DrawChart(Canvas& canvas, double x0, double y0, double x1, double y1, int bars,
               bool withTrace) {
    double w = x1 - x0, h = y1 - y0;
    // One sixtieth of the height, but at least one pixel: a chart 120 high gets lines of 2, one
    // below 60 still gets 1.
    double line = std::max(1.0, h / 60);
    for (int g = 1; g <= 3; ++g) {
        double gy = y0 + h * g / 4.0;
        canvas.Fill(Rect(x0, gy, x1, gy + line), Rgb(0xFFFFFF, 0.13));
    }
    double step = w / bars;
    // A quarter of each step stays empty. With more than 8 bars the gap is at least one pixel, so
    // that narrow bars do not run together: a step of 3 would give 0.75 and gets 1.
    double gap = std::max(step * 0.25, bars > 8 ? 1.0 : 0.0);
    std::vector<std::pair<double, double>> trace;
    for (int i = 0; i < bars; ++i) {
        double bh = BarHeight(i, bars) * h;
        double bx = x0 + i * step;
        double top = y1 - bh;
        // y grows downwards, so a bar hangs from its top to y1. The blend is measured over the
        // chart's height and not the bar's, so all bars have the same colour at the same level.
        canvas.Fill(Rect(bx + gap / 2, top, bx + step - gap / 2, y1),
                    [=](double, double y) { return Mix(kLime, kTeal, (y - (y1 - h)) / h); });
        trace.emplace_back(bx + step / 2, top);
    }
    if (withTrace) {
        // Joins the middles of the bar tops, and is drawn after the loop so that no later bar
        // covers it.
        canvas.Fill(Polyline(trace, std::max(1.2, h / 18)), kAmber);
    }
}

Paint VerticalGradient(Colour top, Colour bottom, double y0, double y1) {
    // The captures are copies, so the paint can outlive this call. y0 and y1 must differ, as their
    // difference is the divisor.
    return [=](double, double y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
}

} // namespace

Canvas DrawLogo(int width, int height) {
    Canvas canvas(width, height, Rgb(kDialogGrey));
    // The margin leaves room for the shadow. At 100 x 100 it is 4, the square ends at 96, and the
    // shadow, shifted by 2.4 and 3.6, ends at 98.4 and 99.6, still inside the picture.
    double m = std::min(width, height) * 0.04;
    double r = std::min(width, height) * 0.17;
    double x0 = m, y0 = m, x1 = width - m, y1 = height - m;
    // A soft shadow, then the square, a lighter rim and the chart.
    canvas.Fill(RoundRect(x0 + m * 0.6, y0 + m * 0.9, x1 + m * 0.6, y1 + m * 0.9, r),
                Rgb(0x000000, 0.22));
    canvas.Fill(RoundRect(x0, y0, x1, y1, r), VerticalGradient(kNavy, kDeepTeal, y0, y1));
    // The inner corner radius shrinks by the same amount as the inner edges move in, so the rim
    // keeps its width round the corners.
    double rim = std::max(1.0, m * 0.35);
    canvas.Fill(Ring(RoundRect(x0, y0, x1, y1, r),
                     RoundRect(x0 + rim, y0 + rim, x1 - rim, y1 - rim, r - rim)),
                Rgb(0xFFFFFF, 0.28));
    canvas.Fill(RoundRect(x0 + rim, y0 + rim, x1 - rim, (y0 + y1) / 2, r - rim),
                Rgb(0xFFFFFF, 0.06));
    double cw = x1 - x0, ch = y1 - y0;
    DrawChart(canvas, x0 + cw * 0.14, y0 + ch * 0.18, x1 - cw * 0.14, y1 - ch * 0.16, 14, true);
    return canvas;
}

Canvas DrawMonitorIcon(int size) {
    // Starts fully transparent, so whatever lies behind the icon shows at its rounded corners.
    Canvas canvas(size, size, Rgb(0x000000, 0.0));
    double s = size;
    double r = s * 0.2;
    canvas.Fill(RoundRect(0.5, 0.5, s - 0.5, s - 0.5, r), VerticalGradient(kNavy, kDeepTeal, 0, s));
    // The rim is one pixel wide at every size, from 0.5 to 1.5 inside the edge.
    canvas.Fill(Ring(RoundRect(0.5, 0.5, s - 0.5, s - 0.5, r),
                     RoundRect(1.5, 1.5, s - 1.5, s - 1.5, r - 1)),
                Rgb(0xFFFFFF, 0.3));
    // At 16 pixels the chart is about 10.9 wide: 5 bars get 2.2 pixels each where 8 would get 1.4,
    // and the trace would hide them. From 24 on, 8 bars have at least 2 pixels each.
    bool small = size < 24;
    DrawChart(canvas, s * 0.16, s * 0.2, s * 0.84, s * 0.82, small ? 5 : 8, !small);
    return canvas;
}

Canvas DrawInstallerIcon(int size) {
    Canvas canvas(size, size, Rgb(0x000000, 0.0));
    double s = size;
    const Colour cardboard = Rgb(0xC98A4B);
    const Colour cardboardDark = Rgb(0x8F5A2A);
    const Colour cardboardLight = Rgb(0xE2AD70);
    // The box: an open carton seen from the front, its two flaps folded out.
    double bx0 = s * 0.12, bx1 = s * 0.88, by0 = s * 0.5, by1 = s * 0.94;
    canvas.Fill(Polygon({{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}}),
                VerticalGradient(cardboard, cardboardDark, by0, by1));
    canvas.Fill(Polygon({{bx0, by0}, {s * 0.02, s * 0.38}, {s * 0.3, s * 0.38}, {s * 0.4, by0}}),
                cardboardLight);
    canvas.Fill(Polygon({{bx1, by0}, {s * 0.98, s * 0.38}, {s * 0.7, s * 0.38}, {s * 0.6, by0}}),
                cardboardLight);
    canvas.Fill(Rect(bx0, by0, bx1, by0 + std::max(1.0, s * 0.06)), cardboardDark);
    // The arrow into it.
    double ax = s * 0.5, shaft = s * 0.13, head = s * 0.27;
    // Drawn after the carton, because the tip reaches down to 0.74 and has to cover its front.
    canvas.Fill(Polygon({{ax - shaft, s * 0.02},
                         {ax + shaft, s * 0.02},
                         {ax + shaft, s * 0.42},
                         {ax + head, s * 0.42},
                         {ax, s * 0.74},
                         {ax - head, s * 0.42},
                         {ax - shaft, s * 0.42}}),
                VerticalGradient(kLime, kTeal, 0, s * 0.74));
    // The same seven corners walked the other way round, with the first repeated at the end to
    // close the outline. The line is one pixel wide up to size 24 and grows to 2 at 48.
    canvas.Fill(Polyline({{ax - shaft, s * 0.02},
                          {ax - shaft, s * 0.42},
                          {ax - head, s * 0.42},
                          {ax, s * 0.74},
                          {ax + head, s * 0.42},
                          {ax + shaft, s * 0.42},
                          {ax + shaft, s * 0.02},
                          {ax - shaft, s * 0.02}},
                         std::max(1.0, s / 24)),
                kNavy);
    return canvas;
}

} // namespace artgen
