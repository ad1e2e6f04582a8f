// The X11 display's screen: its size and monitors, read at the start and again whenever RandR
// says they changed (a new resolution, a monitor plugged in or arranged). Without RandR 1.5 the
// whole screen is one monitor.
#include "display/x11/x11_display.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace os2::display::x11 {

void X11Driver::WatchScreen() {
    int errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display_, &randrEvents_, &errorBase) &&
        XRRQueryVersion(display_, &major, &minor)) {
        randr_ = true;
        monitorsKnown_ = major > 1 || (major == 1 && minor >= 5);
        XRRSelectInput(display_, root_,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                           RROutputChangeNotifyMask);
    }
    ReadScreen();
}

bool X11Driver::ReadScreen() {
    Window rootOfRoot;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    if (!XGetGeometry(display_, root_, &rootOfRoot, &x, &y, &width, &height, &border, &depth))
        return false;
    std::vector<Rect> monitors;
    const int screenCx = static_cast<int>(width) / scale_;
    const int screenCy = static_cast<int>(height) / scale_;
    if (monitorsKnown_) {
        int count = 0;
        if (XRRMonitorInfo* info = XRRGetMonitors(display_, root_, True, &count)) {
            // While the screen changes, a monitor may keep its old size for a moment: no
            // monitor shows more than the screen.
            for (int i = 0; i < count; ++i) {
                const XRRMonitorInfo& m = info[i];
                int left = std::max(m.x, 0), top = std::max(m.y, 0);
                int right = std::min(m.x + m.width, static_cast<int>(width));
                int bottom = std::min(m.y + m.height, static_cast<int>(height));
                if (right <= left || bottom <= top)
                    continue;
                int cy = (bottom - top) / scale_;
                Rect r{left / scale_, screenCy - top / scale_ - cy, (right - left) / scale_, cy};
                // The primary monitor first: what belongs to no window opens there.
                monitors.insert(m.primary ? monitors.begin() : monitors.end(), r);
            }
            XRRFreeMonitors(info);
        }
    }
    if (monitors.empty())
        monitors.push_back(Rect{0, 0, screenCx, screenCy});
    std::lock_guard guard(screenLock_);
    bool changed = static_cast<int>(width) != deviceWidth_ ||
                   static_cast<int>(height) != deviceHeight_ || monitors != monitors_;
    deviceWidth_ = static_cast<int>(width);
    deviceHeight_ = static_cast<int>(height);
    screenWidth_ = screenCx;
    screenHeight_ = screenCy;
    monitors_ = std::move(monitors);
    return changed;
}

bool X11Driver::IsScreenEvent(const XEvent& xev) const {
    return randr_ && xev.type >= randrEvents_ && xev.type <= randrEvents_ + RRNotify;
}

bool X11Driver::ScreenChanged(const XEvent& xev, Event& event) {
    XEvent copy = xev;
    XRRUpdateConfiguration(&copy);
    const int oldHeight = deviceHeight_;
    if (!ReadScreen())
        return false;
    // The windows stay where they were on the server, measured from the top; their logical
    // places, measured from the bottom, follow the new height. A window manager may now pull
    // them onto the new screen: that is its placement, not the user's.
    for (auto& [id, w] : windows_) {
        int top = oldHeight - (w.rect.y + w.rect.cy) * scale_;
        int y = WindowOrigin(0, top, w.rect.cy).y;
        w.placingUntil = PlacingEnds();
        if (y == w.rect.y)
            continue;
        w.rect.y = y;
        Event moved;
        moved.kind = EventKind::Moved;
        moved.window = id;
        moved.x = w.rect.x;
        moved.y = y;
        moved.hostPlaced = true;
        pending_.push_back(moved);
    }
    Event changed;
    changed.kind = EventKind::ScreenChanged;
    pending_.push_back(changed);
    event = pending_.front();
    pending_.pop_front();
    return true;
}

int X11Driver::ScreenWidth() const {
    std::lock_guard guard(screenLock_);
    return screenWidth_;
}

int X11Driver::ScreenHeight() const {
    std::lock_guard guard(screenLock_);
    return screenHeight_;
}

std::vector<Rect> X11Driver::Monitors() const {
    std::lock_guard guard(screenLock_);
    return monitors_;
}

} // namespace os2::display::x11
