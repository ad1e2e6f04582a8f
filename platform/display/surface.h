// A top-level window's backing store: 32-bit pixels 0x00RRGGBB, rows stored bottom-up so that
// row y is PM's y. PM and GPI draw here; only the X11 driver flips rows when it presents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace os2::display {

struct Rect { // inclusive-exclusive, PM orientation
    int x = 0, y = 0, cx = 0, cy = 0;
    bool Empty() const { return cx <= 0 || cy <= 0; }
};

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, row 0 at the bottom

    void Resize(int w, int h, uint32_t fill);
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
};

} // namespace os2::display
