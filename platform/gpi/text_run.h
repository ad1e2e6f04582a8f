// Inside GPI: measuring and drawing one run of characters in a font. Shared by the character
// string calls and WinDrawText. Callers hold FontLock.
#pragma once

#include "gpi/fonts.h"
#include "gpi/ps.h"

namespace os2::gpi {

struct RunStyle {
    bool mnemonic = false; // '~' marks the next character, which is underlined
    bool halftone = false; // every other pel, for disabled text
    bool underscore = false;
    bool strikeout = false;
    bool overpaint = false; // fill the character box with `back` first
    uint32_t back = 0;
};

// Width in pels of chars[begin, end).
int MeasureRun(Font& font, const std::vector<Char>& chars, size_t begin, size_t end, bool mnemonic);
// Draws chars[begin, end) with the baseline's left end at (x, baseline); returns the width.
int DrawRun(Canvas& canvas, Font& font, const std::vector<Char>& chars, size_t begin, size_t end,
            int x, int baseline, uint32_t fore, const RunStyle& style);

} // namespace os2::gpi
