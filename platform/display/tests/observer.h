// A second client of a test's X server, as xdotool or xwininfo would be: finds windows by
// name, reads their properties and pels, sends them events.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>

namespace os2::display::testing {

struct Observer {
    Display* dpy = XOpenDisplay(nullptr);
    ~Observer() {
        if (dpy)
            XCloseDisplay(dpy);
    }
    Window Find(const std::string& title) {
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i)
            if (Property(children[i], "_NET_WM_NAME") == title)
                found = children[i];
        if (children)
            XFree(children);
        return found;
    }
    std::string Property(Window w, const char* name) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
            data) {
            if (format == 8)
                value.assign(reinterpret_cast<char*>(data), items);
            else if (format == 32)
                for (unsigned long i = 0; i < items; ++i) {
                    long v = reinterpret_cast<long*>(data)[i];
                    if (type == XA_ATOM) {
                        char* atom = XGetAtomName(dpy, static_cast<Atom>(v));
                        value += std::string(atom ? atom : "?") + " ";
                        XFree(atom);
                    } else {
                        value += std::to_string(v) + " ";
                    }
                }
        }
        if (data)
            XFree(data);
        return value;
    }
    uint32_t Pel(Window w, int x, int y) {
        XImage* image = XGetImage(dpy, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFF000000;
        auto pel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return pel;
    }
    void Send(Window w, XEvent& ev, long mask) {
        XSendEvent(dpy, w, False, mask, &ev);
        XFlush(dpy);
    }
    // A window manager's WM_PROTOCOLS message to a window.
    XEvent Protocol(Window w, const char* protocol) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, protocol, False));
        return ev;
    }
};

} // namespace os2::display::testing
