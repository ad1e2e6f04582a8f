// A top-level window's backing store.
#include "display/surface.h"

#include <cstring>

namespace os2::display {

void Surface::Resize(int w, int h, uint32_t fill) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(width) * height, fill);
}

void Surface::Move(const Rect& from, int dx, int dy) {
    // Rows are taken from the side the pels move to, so each is read before it is written over.
    const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(from.cx);
    for (int k = 0; k < from.cy; ++k) {
        int y = dy > 0 ? from.y + from.cy - 1 - k : from.y + k;
        std::memmove(Row(y + dy) + from.x + dx, Row(y) + from.x, bytes);
    }
}

} // namespace os2::display
