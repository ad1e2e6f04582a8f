// Frame geometry: borders and the title row.
#include "framegeometry.h"

#include <algorithm>

namespace os2::pm {

// Turns creation flags and a size into rectangles, with y growing upwards. Nothing is stored, so
// equal arguments give equal layouts. LayoutFrame clamps its parts for small frames, while
// FrameFromClient and ClientFromFrame only add and subtract the same margins and so undo each
// other.
LONG FrameBorderWidth(ULONG fcf) {
    // The widest border is tested first and wins when several flags are set.
    if (fcf & FCF_SIZEBORDER)
        return 4; // SV_CXSIZEBORDER
    if (fcf & FCF_DLGBORDER)
        return 3; // SV_CXDLGFRAME
    if (fcf & FCF_BORDER)
        return 1; // SV_CXBORDER
    return 0;
}

bool FrameHasTitleRow(ULONG fcf) {
    return (fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_CLOSEBUTTON)) != 0;
}

FrameLayout LayoutFrame(ULONG fcf, LONG cx, LONG cy) {
    FrameLayout l;
    l.border = FrameBorderWidth(fcf);
    LONG b = l.border;
    LONG top = cy - b;
    if (FrameHasTitleRow(fcf)) {
        l.titleRow = RECTL{b, std::max(b, top - kTitleHeight), std::max(b, cx - b), top};
        LONG left = l.titleRow.xLeft, right = l.titleRow.xRight;
        if (fcf & FCF_SYSMENU) {
            // Buttons take their room before the title bar. In a borderless row 30 wide the system
            // menu gets 0 to 20, the close button 20 to 30, and the title bar is left empty.
            l.sysMenu = RECTL{left, l.titleRow.yBottom, std::min(right, left + kTitleHeight),
                              l.titleRow.yTop};
            left = l.sysMenu.xRight;
        }
        if (fcf & FCF_CLOSEBUTTON) {
            l.closeButton = RECTL{std::max(left, right - kTitleHeight), l.titleRow.yBottom, right,
                                  l.titleRow.yTop};
            right = l.closeButton.xLeft;
        }
        if (fcf & FCF_TITLEBAR)
            l.titleBar = RECTL{left, l.titleRow.yBottom, right, l.titleRow.yTop};
        top = l.titleRow.yBottom;
    }
    // The clamps yield an empty client, not an inverted one.
    l.client = RECTL{b, b, std::max(b, cx - b), std::max(b, top)};
    return l;
}

RECTL FrameFromClient(ULONG fcf, const RECTL& client) {
    LONG b = FrameBorderWidth(fcf);
    LONG t = FrameHasTitleRow(fcf) ? kTitleHeight : 0;
    return RECTL{client.xLeft - b, client.yBottom - b, client.xRight + b, client.yTop + b + t};
}

RECTL ClientFromFrame(ULONG fcf, const RECTL& frame) {
    LONG b = FrameBorderWidth(fcf);
    LONG t = FrameHasTitleRow(fcf) ? kTitleHeight : 0;
    return RECTL{frame.xLeft + b, frame.yBottom + b, frame.xRight - b, frame.yTop - b - t};
}

} // namespace os2::pm
