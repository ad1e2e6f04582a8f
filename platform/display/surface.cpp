// A top-level window's backing store.
#include "display/surface.h"

namespace os2::display {

void Surface::Resize(int w, int h, uint32_t fill) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(static_cast<size_t>(width) * height, fill);
}

} // namespace os2::display
