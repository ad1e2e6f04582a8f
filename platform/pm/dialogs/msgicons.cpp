// Message-box icons, rasterised once with 4 x 4 samples per pel so their edges are smooth.
#include "pm/dialogs/msgicons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace os2::dlg {
namespace {

constexpr int kSize = 32;
using Inside = std::function<bool(double x, double y)>; // y down, pels

struct Image {
    std::array<ULONG, kSize * kSize> argb{};

    // Paints `colour` (0xRRGGBB) where the shape is, over what is there.
    void Fill(const Inside& inside, ULONG colour) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                    }
                }
                if (hits) {
                    Blend(argb[y * kSize + x], colour, hits / 16.0);
                }
            }
        }
    }

    static void Blend(ULONG& dst, ULONG colour, double alpha) {
        double dstA = ((dst >> 24) & 0xFF) / 255.0;
        double outA = alpha + dstA * (1 - alpha);
        auto channel = [&](int shift) {
            double s = ((colour >> shift) & 0xFF), d = ((dst >> shift) & 0xFF);
            return static_cast<ULONG>(std::lround((s * alpha + d * dstA * (1 - alpha)) / outA));
        };
        dst = static_cast<ULONG>(std::lround(outA * 255)) << 24 | channel(16) << 16 |
              channel(8) << 8 | channel(0);
    }
};

Inside Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside Polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
                in = !in;
            }
        }
        return in;
    };
}

Inside Stroke(std::vector<std::pair<double, double>> pts, double width) {
    double r2 = width * width / 4;
    return [pts = std::move(pts), r2](double x, double y) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[i + 1];
            double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
            double px = ax + t * dx - x, py = ay + t * dy - y;
            if (px * px + py * py <= r2) {
                return true;
            }
        }
        return false;
    };
}

Image Information() {
    Image image;
    image.Fill(Disc(16, 16, 15.5), 0x0B3D91);
    image.Fill(Disc(16, 16, 14.2), 0x2E6FD8);
    image.Fill(Disc(16, 8.5, 2.4), 0xFFFFFF);
    image.Fill(Stroke({{16, 14}, {16, 24.5}}, 4.2), 0xFFFFFF);
    return image;
}

Image Warning() {
    Image image;
    image.Fill(Polygon({{16, 0.5}, {31.5, 29.5}, {0.5, 29.5}}), 0x6B4E00);
    image.Fill(Polygon({{16, 3.2}, {29.3, 28.2}, {2.7, 28.2}}), 0xF7C81E);
    image.Fill(Stroke({{16, 10.5}, {16, 19.5}}, 3.6), 0x000000);
    image.Fill(Disc(16, 24.2, 2.1), 0x000000);
    return image;
}

Image Error() {
    Image image;
    std::vector<std::pair<double, double>> outer, inner;
    for (int i = 0; i < 8; ++i) {
        double a = (i * 45 + 22.5) * 3.14159265358979 / 180;
        outer.emplace_back(16 + 15.8 * std::cos(a), 16 + 15.8 * std::sin(a));
        inner.emplace_back(16 + 14.3 * std::cos(a), 16 + 14.3 * std::sin(a));
    }
    image.Fill(Polygon(outer), 0x6E0A10);
    image.Fill(Polygon(inner), 0xD42A2F);
    image.Fill(Stroke({{10, 10}, {22, 22}}, 4.2), 0xFFFFFF);
    image.Fill(Stroke({{22, 10}, {10, 22}}, 4.2), 0xFFFFFF);
    return image;
}

Image Query() {
    Image image;
    image.Fill(Disc(16, 16, 15.5), 0x145A32);
    image.Fill(Disc(16, 16, 14.2), 0x2E9E5B);
    std::vector<std::pair<double, double>> hook;
    for (int i = 0; i <= 12; ++i) {
        double a = (200 + i * 20) * 3.14159265358979 / 180; // an arc over the top
        hook.emplace_back(16 + 5.5 * std::cos(a), 12 + 5.5 * std::sin(a));
    }
    hook.emplace_back(16, 19.5);
    image.Fill(Stroke(hook, 3.6), 0xFFFFFF);
    image.Fill(Disc(16, 24.5, 2.1), 0xFFFFFF);
    return image;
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
        icons.images[0] = Information();
        icons.images[1] = Warning();
        icons.images[2] = Error();
        icons.images[3] = Query();
        for (int i = 0; i < 4; ++i) {
            icons.records[i] = {kSize, kSize, 32, icons.images[i].argb.data()};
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
