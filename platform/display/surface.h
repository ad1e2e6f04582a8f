// A top-level window's backing store: 32-bit pixels 0x00RRGGBB. Row y is PM's y, counted from
// the bottom, but the rows lie top-down in memory, the order X sends them in: a band of rows
// is one stretch of the store, which the X11 driver presents as it lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace os2::display {

struct Rect { // inclusive-exclusive, PM orientation
    int x = 0, y = 0, cx = 0, cy = 0;
    bool Empty() const { return cx <= 0 || cy <= 0; }
    bool operator==(const Rect&) const = default;
};

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, the top row first

    void Resize(int w, int h, uint32_t fill); // every pel `fill`: nothing is kept
    // The pels of `from`, which lies inside, go (dx, dy) away, also inside, where they cover
    // what was there; pels of `from` that nothing covers keep their old values.
    void Move(const Rect& from, int dx, int dy);
    uint32_t* Row(int y) { return pixels.data() + Offset(y); }
    const uint32_t* Row(int y) const { return pixels.data() + Offset(y); }
    uint32_t At(int x, int y) const { return Row(y)[x]; }

  private:
    size_t Offset(int y) const { return static_cast<size_t>(height - 1 - y) * width; }
};

} // namespace os2::display
