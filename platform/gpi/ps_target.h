// How the window manager hands a window's drawing area to GPI: the top-level store, where the
// window's origin lies in it, and the rectangles drawing may touch (already clipped to the window,
// its visible part, its children where it clips them, and a paint's update region).
// The store holds device pels, `scale` of them each way for every pel of window coordinates:
// window-coordinate drawing maps to store coordinates by multiplying by the scale and adding
// the origin.
#pragma once

#include "display/surface.h"
#include "gpi/region_math.h"
#include "os2def.h"

#include <span>
#include <string>
#include <vector>

namespace os2::gpi {

// A clip list: as few rectangles as a region usually has live inside it.
using ClipRects = SmallVector<display::Rect, 8>;

struct PsTarget {
    display::Surface* store = nullptr;
    int scale = 1;                        // device pels per window pel, each way
    int originX = 0, originY = 0;         // window's bottom-left in store coordinates
    int width = 0, height = 0;            // window size in window pels
    ClipRects clip;                       // store coordinates; empty list clips everything
    std::string font;                     // presentation-parameter font ("12.Tms Rmn"), "" = system
    HWND window = 0;                      // for WinDrawText's window background, DT_ERASERECT
    uint32_t windowBackground = 0xFFFFFF; // RGB that CLR_BACKGROUND means in this window
    // Called after drawing with the touched rectangles (store coordinates) so the window
    // manager can present them.
    void (*touched)(HWND window, const display::Rect& storeRect) = nullptr;
};

// A presentation space with default attributes (colour CLR_NEUTRAL, background CLR_BACKGROUND,
// position 0,0, the target's font). Released with DestroyPS.
HPS CreatePS(const PsTarget& target);
void DestroyPS(HPS hps);
// Re-clip an existing space (WinBeginPaint on a program's own space).
void SetPSClip(HPS hps, std::span<const display::Rect> clip);
const PsTarget* QueryPSTarget(HPS hps);

// Regions as the window manager keeps them: rectangle lists in window coordinates.
HRGN MakeRegion(std::span<const RECTL> rects);
Rects RegionRects(HRGN hrgn);
void SetRegionRects(HRGN hrgn, std::span<const RECTL> rects);

// RGB value of a colour index in the default colour table (CLR_BACKGROUND maps to `background`).
uint32_t ColourToRgb(LONG colour, uint32_t background);

// Text metrics the window manager needs for frames, menus and dialog units.
struct FontMetrics {
    int ascent = 0, descent = 0, height = 0, averageWidth = 0;
};
FontMetrics QueryFontMetrics(const std::string& font); // "" = the system font
int TextWidth(const std::string& font, const std::string& text);

} // namespace os2::gpi
