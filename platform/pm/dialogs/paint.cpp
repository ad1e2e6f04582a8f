// Drawing helpers of the controls.
#include "pm/dialogs/paint.h"

#include <vector>

namespace os2::dlg {

void FillBox(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG colour) {
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    RECTL rcl = {x0, y0, x1, y1};
    WinFillRect(hps, &rcl, colour);
}

void DrawEdge(HPS hps, const RECTL& r, LONG width, LONG topLeft, LONG bottomRight) {
    for (LONG i = 0; i < width; ++i) {
        LONG x0 = r.xLeft + i, y0 = r.yBottom + i, x1 = r.xRight - i, y1 = r.yTop - i;
        FillBox(hps, x0, y1 - 1, x1, y1, topLeft);         // top
        FillBox(hps, x0, y0, x0 + 1, y1, topLeft);         // left
        FillBox(hps, x0 + 1, y0, x1, y0 + 1, bottomRight); // bottom
        FillBox(hps, x1 - 1, y0, x1, y1 - 1, bottomRight); // right
    }
}

void DrawFrame(HPS hps, const RECTL& r, LONG colour) {
    DrawEdge(hps, r, 1, colour, colour);
}

void DrawFocusFrame(HPS hps, const RECTL& r) {
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    auto dot = [hps](LONG x, LONG y) {
        POINTL p = {x, y};
        GpiSetPel(hps, &p);
    };
    for (LONG x = r.xLeft; x < r.xRight; x += 2) {
        dot(x, r.yBottom);
        dot(x, r.yTop - 1);
    }
    for (LONG y = r.yBottom; y < r.yTop; y += 2) {
        dot(r.xLeft, y);
        dot(r.xRight - 1, y);
    }
}

SIZEL TextExtent(HPS hps, const std::string& text, ULONG flags) {
    RECTL rcl = {0, 0, 0x7FFF, 0x7FFF};
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &rcl, 0, 0,
                (flags & DT_MNEMONIC) | DT_QUERYEXTENT);
    return {rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom};
}

LONG DrawTextLines(HPS hps, const std::string& text, const RECTL& rcl, LONG fore, LONG back,
                   ULONG flags) {
    ULONG horizontal = flags & (DT_CENTER | DT_RIGHT);
    ULONG common = flags & (DT_MNEMONIC | DT_HALFTONE | DT_WORDBREAK | DT_TEXTATTRS);
    if (!(flags & DT_WORDBREAK)) {
        RECTL r = rcl;
        if (flags & DT_QUERYEXTENT) {
            WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &r, fore, back,
                        common | DT_QUERYEXTENT);
            return r.yTop - r.yBottom;
        }
        WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &r, fore, back,
                    flags & ~DT_ERASERECT);
        return TextExtent(hps, text, flags).cy;
    }
    struct Line {
        size_t start, length;
        LONG height;
    };
    std::vector<Line> lines;
    LONG total = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        RECTL r = rcl;
        LONG taken = WinDrawText(hps, static_cast<LONG>(text.size() - pos), text.c_str() + pos, &r,
                                 0, 0, common | DT_QUERYEXTENT);
        if (taken <= 0) {
            break;
        }
        LONG height = r.yTop - r.yBottom;
        lines.push_back({pos, static_cast<size_t>(taken), height});
        total += height;
        pos += static_cast<size_t>(taken);
    }
    if (flags & DT_QUERYEXTENT) {
        return total;
    }
    LONG top = rcl.yTop;
    LONG room = rcl.yTop - rcl.yBottom;
    if (flags & DT_VCENTER) {
        top -= (room - total) / 2;
    } else if (flags & DT_BOTTOM) {
        top -= room - total;
    }
    for (const Line& line : lines) {
        RECTL r = {rcl.xLeft, top - line.height, rcl.xRight, top};
        WinDrawText(hps, static_cast<LONG>(line.length), text.c_str() + line.start, &r, fore, back,
                    common | horizontal | DT_TOP);
        top -= line.height;
        if (top <= rcl.yBottom) {
            break;
        }
    }
    return total;
}

} // namespace os2::dlg
