// Where a top-level window can be seen whole. A frame that lies on the monitors, on one or
// across several, is kept exactly; one that leaves part of itself out of sight (off the screen,
// or in a corner of the screen that no monitor shows) moves just enough to lie whole on the
// monitor it is on. A frame larger than that monitor keeps its top-left corner, where its title
// bar is, on it. Desktop coordinates: the origin at the bottom-left, y upwards.
#pragma once

#include "os2def.h"

#include <span>

namespace os2::pm {

POINTL KeepOnScreen(POINTL at, LONG cx, LONG cy, std::span<const RECTL> monitors);
// The monitor a rectangle is on: the one it overlaps most, else the nearest one. An empty list
// gives an empty rectangle.
RECTL MonitorOf(const RECTL& r, std::span<const RECTL> monitors);

} // namespace os2::pm
