// Where a standard frame puts its parts: pure functions of the frame-creation flags and the
// frame's size, so that layout, WinCalcFrameRect and painting always agree.
#pragma once

#include "os2.h"

namespace os2::pm {

struct FrameLayout {
    RECTL client{};      // empty when the frame is too small
    RECTL titleRow{};    // the row holding the system-menu button, title bar and close button
    RECTL sysMenu{};     // empty without FCF_SYSMENU
    RECTL titleBar{};    // empty without FCF_TITLEBAR
    RECTL closeButton{}; // empty without FCF_CLOSEBUTTON
    LONG border = 0;
};

constexpr LONG kTitleHeight = 20; // SV_CYTITLEBAR

LONG FrameBorderWidth(ULONG fcf);
bool FrameHasTitleRow(ULONG fcf);
FrameLayout LayoutFrame(ULONG fcf, LONG cx, LONG cy);
// What the frame adds around a client: left/right/bottom border and border plus title row on top.
RECTL FrameFromClient(ULONG fcf, const RECTL& client);
RECTL ClientFromFrame(ULONG fcf, const RECTL& frame);

} // namespace os2::pm
