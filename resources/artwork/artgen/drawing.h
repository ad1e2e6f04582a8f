// The artwork itself: the logo (a strip chart in a rounded square) and the two program icons.
#pragma once

#include "raster.h"

namespace artgen {

using os2::raster::Canvas;

// Dialog grey shows around the logo's rounded corners, since bitmaps have no transparency.
inline constexpr uint32_t kDialogGrey = 0xCCCCCC;

Canvas DrawLogo(int width, int height);
Canvas DrawMonitorIcon(int size);
Canvas DrawInstallerIcon(int size);

} // namespace artgen
