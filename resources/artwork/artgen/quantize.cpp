// Median cut: split the box of colours with the widest spread, weighted by how many pixels it
// holds, at its median, until there are 256 boxes; each box's mean is a palette entry.
#include "quantize.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace artgen {
namespace {

struct Entry {
    std::array<int, 3> c;
    int count;
};

int Channel(uint32_t rgb, int k) {
    return static_cast<int>((rgb >> (16 - 8 * k)) & 0xFF);
}

} // namespace

Indexed Quantize(const std::vector<uint32_t>& rgb) {
    std::map<uint32_t, int> counts;
    for (uint32_t p : rgb) {
        ++counts[p & 0xFFFFFF];
    }
    std::vector<Entry> entries;
    for (auto [colour, n] : counts) {
        entries.push_back({{Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)}, n});
    }
    std::vector<std::vector<Entry>> boxes{entries};
    while (boxes.size() < 256) {
        size_t best = boxes.size();
        long bestScore = 0;
        int bestAxis = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2) {
                continue;
            }
            long pixels = 0;
            for (const Entry& e : boxes[i]) {
                pixels += e.count;
            }
            for (int k = 0; k < 3; ++k) {
                auto [lo, hi] = std::minmax_element(
                    boxes[i].begin(), boxes[i].end(),
                    [k](const Entry& a, const Entry& b) { return a.c[k] < b.c[k]; });
                long score = static_cast<long>(hi->c[k] - lo->c[k]) * pixels;
                if (score > bestScore) {
                    best = i, bestScore = score, bestAxis = k;
                }
            }
        }
        if (best == boxes.size()) {
            break;
        }
        std::vector<Entry>& box = boxes[best];
        std::sort(box.begin(), box.end(), [bestAxis](const Entry& a, const Entry& b) {
            return a.c[bestAxis] != b.c[bestAxis] ? a.c[bestAxis] < b.c[bestAxis] : a.c < b.c;
        });
        long total = 0, half = 0;
        for (const Entry& e : box) {
            total += e.count;
        }
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.size(); ++i) {
            half += box[i].count;
            cut = i + 1;
            if (half * 2 >= total) {
                break;
            }
        }
        std::vector<Entry> upper(box.begin() + static_cast<long>(cut), box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }

    Indexed out;
    for (const auto& box : boxes) {
        long sum[3] = {0, 0, 0}, n = 0;
        for (const Entry& e : box) {
            for (int k = 0; k < 3; ++k) {
                sum[k] += static_cast<long>(e.c[k]) * e.count;
            }
            n += e.count;
        }
        uint32_t colour = 0;
        for (int k = 0; k < 3; ++k) {
            colour = colour << 8 | static_cast<uint32_t>(n ? (sum[k] + n / 2) / n : 0);
        }
        out.palette.push_back(colour);
    }
    out.palette.resize(256, 0);
    size_t used = boxes.size();

    std::map<uint32_t, uint8_t> nearest;
    for (uint32_t p : rgb) {
        uint32_t colour = p & 0xFFFFFF;
        auto it = nearest.find(colour);
        if (it == nearest.end()) {
            long bestDist = std::numeric_limits<long>::max();
            uint8_t bestIndex = 0;
            for (size_t i = 0; i < used; ++i) {
                long d = 0;
                for (int k = 0; k < 3; ++k) {
                    long diff = Channel(colour, k) - Channel(out.palette[i], k);
                    d += diff * diff;
                }
                if (d < bestDist) {
                    bestDist = d, bestIndex = static_cast<uint8_t>(i);
                }
            }
            it = nearest.emplace(colour, bestIndex).first;
        }
        out.indices.push_back(it->second);
    }
    return out;
}

std::vector<uint32_t> Monochrome(const std::vector<uint32_t>& argb, int width) {
    constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kClear = 0;
    int height = width > 0 ? static_cast<int>(argb.size()) / width : 0;
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               (argb[static_cast<size_t>(y) * width + x] >> 24) >= 0x80;
    };
    std::vector<uint32_t> out(argb.size(), kClear);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!opaque(x, y))
                continue;
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            double light =
                (0.2126 * Channel(p, 0) + 0.7152 * Channel(p, 1) + 0.0722 * Channel(p, 2)) / 255;
            bool edge =
                !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1);
            out[static_cast<size_t>(y) * width + x] = !edge && light >= 0.55 ? kWhite : kBlack;
        }
    }
    return out;
}

} // namespace artgen
