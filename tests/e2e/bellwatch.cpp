// Watches the display's bell as any X client can: prints "ready" once it listens, then one
// line "<pitch Hz> <duration ms>" for every XkbBellNotify, until it is ended.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    int event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    Display* display = XkbOpenDisplay(nullptr, &event, &error, &major, &minor, nullptr);
    if (!display) {
        std::fprintf(stderr, "bellwatch: no display with the keyboard extension\n");
        return 1;
    }
    XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type != event)
            continue;
        const auto& xkb = reinterpret_cast<const XkbEvent&>(e);
        if (xkb.any.xkb_type == XkbBellNotify) {
            std::printf("%d %d\n", xkb.bell.pitch, xkb.bell.duration);
            std::fflush(stdout);
        }
    }
}
