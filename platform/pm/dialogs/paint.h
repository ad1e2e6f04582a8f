// Drawing helpers that the controls share: filled rectangles, 3-D edges, the dotted focus
// frame, and text laid out over several lines as WinDrawText lays out one.
#pragma once

#include <os2.h>

#include <string>

namespace os2::dlg {

void FillBox(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG colour); // inclusive-exclusive
// An edge `width` pels wide inside the rectangle: `topLeft` above and left, `bottomRight` below
// and right.
void DrawEdge(HPS hps, const RECTL& rcl, LONG width, LONG topLeft, LONG bottomRight);
void DrawFrame(HPS hps, const RECTL& rcl, LONG colour); // one pel wide, inside
void DrawFocusFrame(HPS hps, const RECTL& rcl);         // dotted, one pel wide, inside

// Draws `text` in the rectangle line by line (with DT_WORDBREAK), aligned as `flags` say;
// answers the height the lines take. With DT_QUERYEXTENT nothing is drawn.
LONG DrawTextLines(HPS hps, const std::string& text, const RECTL& rcl, LONG fore, LONG back,
                   ULONG flags);

// Width and height of the text on one line, as WinDrawText would draw it.
SIZEL TextExtent(HPS hps, const std::string& text, ULONG flags);

} // namespace os2::dlg
