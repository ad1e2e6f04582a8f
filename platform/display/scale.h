// The display scale: how many device pels stand for one logical pel. A screen announces its
// density as Xft.dpi; the layer's OS2_DISPLAY_SCALE overrides whatever the screen says.
#pragma once

namespace os2::display {

// Beyond this a store of an ordinary window would outgrow the largest one allowed.
constexpr int kMaxScale = 8;

// One step per 96 dots per inch, rounded, within 1 ... kMaxScale.
int ScaleForDpi(double dpi);
// OS2_DISPLAY_SCALE as a whole number within 1 ... kMaxScale; 0 when unset or not a number.
int ScaleOverride();

} // namespace os2::display
