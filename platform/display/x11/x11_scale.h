// The X11 display's scale: read from the server's resources (Xft.dpi in the root's
// RESOURCE_MANAGER), unless OS2_DISPLAY_SCALE says otherwise.
#pragma once

#include <X11/Xlib.h>

namespace os2::display::x11 {

// The scale that a resource string asks for through Xft.dpi; 1 without one.
int ScaleFromResources(const char* resources);
// The scale of a display: the override, else its resources.
int DisplayScale(Display* display);

} // namespace os2::display::x11
