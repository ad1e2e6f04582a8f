// The programs' artwork as resource records: the logo at three sizes (bitmap resources 2, 3
// and 4 of both programs) and each program's icon (its resource 1). The records are generated
// at build time by artgen, beside this header, from the drawing in artgen/drawing.cpp.
#pragma once

#include <os2.h>

extern const BITMAPRES ArtLogoLarge;  // 137 x 112
extern const BITMAPRES ArtLogoMedium; // 104 x 85
extern const BITMAPRES ArtLogoSmall;  // 85 x 69

// Each icon in colour at 64, 48, 40, 32, 20 and 16 pixels (the two largest for the task bars
// of the host's desktop), and in monochrome at 40, 32, 20 and 16.
extern const ICONRES ArtMonitorIcon;   // a strip chart
extern const ICONRES ArtInstallerIcon; // a box with an arrow into it
