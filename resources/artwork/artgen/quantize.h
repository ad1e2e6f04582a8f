// Reduces a picture to 256 colours (median cut), for the 8-bit logo bitmaps.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

struct Indexed {
    std::vector<uint32_t> palette; // 256 entries 0x00RRGGBB
    std::vector<uint8_t> indices;  // one per pixel, in the order of the input
};

// `rgb` holds 0x??RRGGBB pixels; the alpha byte is ignored.
Indexed Quantize(const std::vector<uint32_t>& rgb);

} // namespace artgen
