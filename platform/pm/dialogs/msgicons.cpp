// Message-box icons, painted once with 4 x 4 samples per pel so their edges are smooth.
#include "pm/dialogs/msgicons.h"

#include "raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace os2::dlg {
namespace {

using raster::Disc;
using raster::Polygon;
using raster::Polyline;
using raster::Rgb;

constexpr int kSize = 32;

using Image = std::array<ULONG, kSize * kSize>; // 0xAARRGGBB, top row first

raster::Canvas Transparent() {
    return raster::Canvas(kSize, kSize, raster::Colour{});
}

Image Pels(const raster::Canvas& canvas) {
    std::vector<uint32_t> argb = canvas.Argb();
    Image image;
    std::copy(argb.begin(), argb.end(), image.begin());
    return image;
}

raster::Canvas Information() {
    raster::Canvas canvas = Transparent();
    canvas.Fill(Disc(16, 16, 15.5), Rgb(0x0B3D91));
    canvas.Fill(Disc(16, 16, 14.2), Rgb(0x2E6FD8));
    canvas.Fill(Disc(16, 8.5, 2.4), Rgb(0xFFFFFF));
    canvas.Fill(Polyline({{16, 14}, {16, 24.5}}, 4.2), Rgb(0xFFFFFF));
    return canvas;
}

raster::Canvas Warning() {
    raster::Canvas canvas = Transparent();
    canvas.Fill(Polygon({{16, 0.5}, {31.5, 29.5}, {0.5, 29.5}}), Rgb(0x6B4E00));
    canvas.Fill(Polygon({{16, 3.2}, {29.3, 28.2}, {2.7, 28.2}}), Rgb(0xF7C81E));
    canvas.Fill(Polyline({{16, 10.5}, {16, 19.5}}, 3.6), Rgb(0x000000));
    canvas.Fill(Disc(16, 24.2, 2.1), Rgb(0x000000));
    return canvas;
}

raster::Canvas Error() {
    raster::Canvas canvas = Transparent();
    std::vector<std::pair<double, double>> outer, inner;
    for (int i = 0; i < 8; ++i) {
        double a = (i * 45 + 22.5) * 3.14159265358979 / 180;
        outer.emplace_back(16 + 15.8 * std::cos(a), 16 + 15.8 * std::sin(a));
        inner.emplace_back(16 + 14.3 * std::cos(a), 16 + 14.3 * std::sin(a));
    }
    canvas.Fill(Polygon(outer), Rgb(0x6E0A10));
    canvas.Fill(Polygon(inner), Rgb(0xD42A2F));
    canvas.Fill(Polyline({{10, 10}, {22, 22}}, 4.2), Rgb(0xFFFFFF));
    canvas.Fill(Polyline({{22, 10}, {10, 22}}, 4.2), Rgb(0xFFFFFF));
    return canvas;
}

raster::Canvas Query() {
    raster::Canvas canvas = Transparent();
    canvas.Fill(Disc(16, 16, 15.5), Rgb(0x145A32));
    canvas.Fill(Disc(16, 16, 14.2), Rgb(0x2E9E5B));
    std::vector<std::pair<double, double>> hook;
    for (int i = 0; i <= 12; ++i) {
        double a = (200 + i * 20) * 3.14159265358979 / 180; // an arc over the top
        hook.emplace_back(16 + 5.5 * std::cos(a), 12 + 5.5 * std::sin(a));
    }
    hook.emplace_back(16, 19.5);
    canvas.Fill(Polyline(hook, 3.6), Rgb(0xFFFFFF));
    canvas.Fill(Disc(16, 24.5, 2.1), Rgb(0xFFFFFF));
    return canvas;
}

struct Icons {
    Image images[4];
    ICONIMAGE records[4];
    ICONRES icons[4];
};

const Icons& AllIcons() {
    static Icons icons;
    static std::once_flag once;
    std::call_once(once, [] {
        icons.images[0] = Pels(Information());
        icons.images[1] = Pels(Warning());
        icons.images[2] = Pels(Error());
        icons.images[3] = Pels(Query());
        for (int i = 0; i < 4; ++i) {
            icons.records[i] = {kSize, kSize, 32, icons.images[i].data()};
            icons.icons[i] = {1, &icons.records[i]};
        }
    });
    return icons;
}

} // namespace

HPOINTER MessageBoxIcon(ULONG mbIcon) {
    int index;
    switch (mbIcon & MB_ICONMASK) {
    case MB_INFORMATION:
        index = 0;
        break;
    case MB_WARNING:
        index = 1;
        break;
    case MB_ERROR:
        index = 2;
        break;
    case MB_QUERY:
        index = 3;
        break;
    default:
        return NULLHANDLE;
    }
    return reinterpret_cast<HPOINTER>(&AllIcons().icons[index]);
}

} // namespace os2::dlg
