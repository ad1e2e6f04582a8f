// os2shot FILE: saves the whole screen of $DISPLAY (its root window) as a PNG, so that
// end-to-end tests can look at what the programs show.
#include "testing/pixels/pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

// A pel's 8-bit value of one channel, whatever the visual's mask.
uint32_t Channel(unsigned long pel, unsigned long mask) {
    if (!mask)
        return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return static_cast<uint32_t>((((pel & mask) >> shift) * 255 + max / 2) / max);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: os2shot FILE.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "os2shot: cannot open the X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, root, &attrs);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attrs.width),
                              static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "os2shot: cannot read the screen\n");
        XCloseDisplay(display);
        return 1;
    }
    os2::display::Surface shot;
    shot.Resize(attrs.width, attrs.height, 0);
    for (int y = 0; y < attrs.height; ++y) {
        uint32_t* row = shot.Row(attrs.height - 1 - y); // a store counts rows from the bottom
        for (int x = 0; x < attrs.width; ++x) {
            unsigned long pel = XGetPixel(image, x, y);
            row[x] = Channel(pel, image->red_mask) << 16 | Channel(pel, image->green_mask) << 8 |
                     Channel(pel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::string error;
    if (!os2::testing::SavePng(shot, argv[1], error)) {
        std::fprintf(stderr, "os2shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
