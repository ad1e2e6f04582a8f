// The X11 display at a scale: detection, and the mapping of logical geometry and pointer
// positions to the server's device pels and back. At scale 1 every mapping is the identity
// (apart from the flip of y that X needs anyway).
#include "display/x11/x11_display.h"

#include "display/scale.h"
#include "display/x11/x11_scale.h"

#include <X11/Xresource.h>

#include <algorithm>
#include <cstdlib>

namespace os2::display::x11 {

namespace {

// Rounds towards minus infinity, so that pels left of or below the screen map to their own
// logical pel too.
int FloorDiv(int value, int divisor) {
    int q = value / divisor;
    return value % divisor != 0 && value < 0 ? q - 1 : q;
}

} // namespace

int ScaleFromResources(const char* resources) {
    if (!resources)
        return 1;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db)
        return 1;
    char* type = nullptr;
    XrmValue value{};
    int scale = 1;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        char* end = nullptr;
        double dpi = std::strtod(value.addr, &end);
        if (end != value.addr)
            scale = ScaleForDpi(dpi);
    }
    XrmDestroyDatabase(db);
    return scale;
}

int DisplayScale(Display* display) {
    if (int forced = ScaleOverride())
        return forced;
    return ScaleFromResources(XResourceManagerString(display));
}

X11Driver::DeviceRect X11Driver::ToDevice(const Rect& r) const {
    const int s = scale_;
    return {r.x * s, deviceHeight_ - (r.y + r.cy) * s, static_cast<unsigned>(std::max(r.cx * s, 1)),
            static_cast<unsigned>(std::max(r.cy * s, 1))};
}

X11Driver::Point X11Driver::WindowOrigin(int deviceX, int deviceTop, int cy) const {
    return {FloorDiv(deviceX, scale_), FloorDiv(deviceHeight_ - deviceTop, scale_) - cy};
}

X11Driver::Point X11Driver::PointerAt(int rootX, int rootY) const {
    return {FloorDiv(rootX, scale_), FloorDiv(deviceHeight_ - 1 - rootY, scale_)};
}

} // namespace os2::display::x11
