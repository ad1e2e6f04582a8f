// Reduces a picture to fewer colours: 256 (median cut) for the 8-bit logo bitmaps, and black,
// white and clear for the monochrome icon images.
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

// `argb` holds 0xAARRGGBB pixels, `width` to a row. A pixel at least half opaque becomes
// white or black by its lightness, and black where it borders a clear one, so the outline
// shows on any background; the rest is clear.
std::vector<uint32_t> Monochrome(const std::vector<uint32_t>& argb, int width);

} // namespace artgen
