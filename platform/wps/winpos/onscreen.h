// Where a restored frame goes on the current screen. A saved position that leaves part of the
// frame off the screen (it was saved on a larger one) moves just enough to bring all of it on;
// one that fits is kept exactly. A frame larger than the screen keeps its top-left corner, where
// its title bar is, on the screen. PM coordinates: the origin at the bottom-left, y upwards.
#pragma once

#include "os2def.h"

#include <algorithm>

namespace os2::wps {

inline POINTL KeepOnScreen(POINTL at, LONG cx, LONG cy, LONG screenCx, LONG screenCy) {
    LONG x = std::max<LONG>(std::min(at.x, screenCx - cx), 0);
    LONG y = std::min(std::max<LONG>(at.y, 0), screenCy - cy);
    return POINTL{x, y};
}

} // namespace os2::wps
