// The X11 display's events: waiting on the connection and the wake-up descriptor, and turning X
// events into the window manager's form (or handling them here, as exposures are).
#include "display/x11/x11_display.h"
#include "display/x11/x11_keys.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace os2::display::x11 {

// Xlib's Expose macro hides the event kind of that name.
#pragma push_macro("Expose")
#undef Expose
constexpr EventKind kExposed = EventKind::Expose;
#pragma pop_macro("Expose")

bool X11Driver::Translate(const XEvent& xev, Event& event) {
    if (IsScreenEvent(xev))
        return ScreenChanged(xev, event);
    if (xev.type == PropertyNotify && xev.xproperty.window == root_) {
        if (xev.xproperty.atom == netSupportingWmCheck_ || xev.xproperty.atom == netSupported_)
            wmKnown_ = -1; // a window manager came or went: ask again when it matters
        return xev.xproperty.atom == netActiveWindow_ && CheckFocus(event);
    }
    auto found = byXid_.find(xev.xany.window);
    if (found == byXid_.end())
        return false;
    WindowId id = found->second;
    Window_& w = windows_[id];
    event = Event{};
    event.window = id;
    auto modifiers = [](unsigned state) {
        return (state & ShiftMask ? ModShift : 0u) | (state & ControlMask ? ModCtrl : 0u) |
               (state & Mod1Mask ? ModAlt : 0u);
    };
    switch (xev.type) {
    case PropertyNotify:
        if (xev.xproperty.atom == netWmState_ && w.shown)
            RefuseSizeStates(w);
        return false;
    case Expose:
        // The server's picture holds what was presented; without one, the store holds the
        // pixels and the last of a series asks for them again.
        if (w.picture) {
            const XExposeEvent& x = xev.xexpose;
            ShowPicture(w, x.x, x.y, x.width, x.height);
            if (x.count == 0)
                XFlush(display_);
            return false;
        }
        if (xev.xexpose.count > 0)
            return false;
        event.kind = kExposed;
        return true;
    case MapNotify:
        w.mapped = true;
        w.iconic = false;
        w.placingUntil = PlacingEnds(); // some hosts place a window only once it shows
        if (w.focusOnMap) {
            w.focusOnMap = false;
            SendActivation(w, false);
        }
        for (auto& [other, box] : windows_)
            if (box.owner == id)
                KeepBoxWithOwner(box);
        return false;
    case UnmapNotify:
        w.mapped = false;
        w.iconic = w.shown; // not withdrawn by us: the window manager minimized it
        KeepBoxWithOwner(w);
        return false;
    case ReparentNotify:
        w.reparented = xev.xreparent.parent != root_;
        return false;
    case ConfigureNotify: {
        const XConfigureEvent& c = xev.xconfigure;
        if (!c.send_event && c.serial < w.geometrySerial)
            return false; // the echo of a placement that we have since replaced
        if (KeepFixedSize(w, c.width, c.height))
            return false; // its place then is the window manager's full-screen one
        int x = c.x, y = c.y;
        if (!c.send_event && w.reparented) {
            Window child;
            XTranslateCoordinates(display_, w.xid, root_, 0, 0, &x, &y, &child);
        }
        Point origin = WindowOrigin(x, y, w.rect.cy);
        Rect moved = w.rect;
        moved.x = origin.x;
        moved.y = origin.y;
        if (moved.x == w.rect.x && moved.y == w.rect.y)
            return false;
        w.rect = moved;
        event.kind = EventKind::Moved;
        event.x = moved.x;
        event.y = moved.y;
        // Without a window manager nothing places windows: a move is another program's, asked
        // for by the user.
        event.hostPlaced =
            std::chrono::steady_clock::now() < w.placingUntil && WindowManagerRunning();
        return true;
    }
    case FocusIn:
    case FocusOut:
        // Grabs (a menu's, the window manager's while it switches) move no focus; nor does the
        // pointer's passing when the focus follows it.
        if (xev.xfocus.mode == NotifyGrab || xev.xfocus.mode == NotifyUngrab ||
            xev.xfocus.detail == NotifyPointer || xev.xfocus.detail == NotifyPointerRoot ||
            xev.xfocus.detail == NotifyDetailNone)
            return false;
        return CheckFocus(event);
    case ClientMessage:
        if (xev.xclient.message_type != wmProtocols_)
            return false;
        if (static_cast<Atom>(xev.xclient.data.l[0]) == wmDeleteWindow_) {
            event.kind = EventKind::CloseRequest;
            return true;
        }
        if (static_cast<Atom>(xev.xclient.data.l[0]) == netWmPing_) {
            // Answered from the message loop: a program that hangs answers no more, and the
            // window manager can offer to end it.
            XEvent pong = xev;
            pong.xclient.window = root_;
            XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask,
                       &pong);
            return false;
        }
        if (static_cast<Atom>(xev.xclient.data.l[0]) == wmTakeFocus_) {
            if (w.mapped) {
                XSetInputFocus(display_, w.xid, RevertToParent,
                               static_cast<Time>(xev.xclient.data.l[1]));
            } else if (w.iconic) {
                Restore(w); // focused in place of the owner the user activated
            }
        }
        return false;
    case ButtonPress:
    case ButtonRelease: {
        // PM numbers the right button 2 and the middle one 3; wheel buttons are not ours.
        static constexpr int kButtons[] = {0, 1, 3, 2};
        if (xev.xbutton.button < 1 || xev.xbutton.button > 3)
            return false;
        event.kind = xev.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
        NoteUserTime(w.xid, xev.xbutton.time);
        event.button = kButtons[xev.xbutton.button];
        Point at = PointerAt(xev.xbutton.x_root, xev.xbutton.y_root);
        event.x = at.x;
        event.y = at.y;
        event.modifiers = modifiers(xev.xbutton.state);
        event.timeMs = static_cast<uint32_t>(xev.xbutton.time);
        return true;
    }
    case MotionNotify: {
        Point at = PointerAt(xev.xmotion.x_root, xev.xmotion.y_root);
        event.kind = EventKind::Motion;
        event.x = at.x;
        event.y = at.y;
        event.modifiers = modifiers(xev.xmotion.state);
        event.timeMs = static_cast<uint32_t>(xev.xmotion.time);
        return true;
    }
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = xev.xkey;
        char text[16];
        KeySym keysym = NoSymbol;
        XLookupString(&key, text, sizeof text, &keysym, nullptr);
        x11::TranslatedKey translated = x11::TranslateKeysym(keysym);
        if (!translated.key && !translated.ch)
            return false;
        event.kind = xev.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp;
        NoteUserTime(w.xid, key.time);
        event.key = translated.key;
        event.ch = translated.ch;
        Point at = PointerAt(key.x_root, key.y_root);
        event.x = at.x;
        event.y = at.y;
        event.modifiers = modifiers(key.state) | (translated.shifted ? ModShift : 0u);
        event.timeMs = static_cast<uint32_t>(key.time);
        return true;
    }
    default:
        return false;
    }
}

// Xlib reads the connection only when something may be there to read: the poll below saw it
// readable, Xlib holds events already, or requests went out since the last reading, whose
// writes and replies may have read events into the connection's own queue.
bool X11Driver::MayHaveEvents(bool readable) {
    return readable || XEventsQueued(display_, QueuedAlready) > 0 ||
           NextRequest(display_) != requestsAtLastRead_;
}

bool X11Driver::WaitEvent(Event& event, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    bool readable = false;
    for (;;) {
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            return true;
        }
        if (Lost() && !lostReported_) {
            lostReported_ = true;
            event = Event{};
            event.kind = EventKind::ConnectionLost;
            return true;
        }
        // A hang-up shows in the poll below; here Xlib reads only what may be there.
        bool xlibRead = false;
        if (!Lost() && MayHaveEvents(readable)) {
            requestsAtLastRead_ = NextRequest(display_);
            while (XPending(display_) > 0 && !Lost()) {
                XEvent xev;
                XNextEvent(display_, &xev);
                if (Translate(xev, event))
                    return true;
            }
            if (Lost())
                continue;
            XFlush(display_);
            requestsAtLastRead_ = NextRequest(display_);
            xlibRead = true;
        }
        readable = false;
        // A look that may not wait needs no poll just after Xlib read the connection, nor a
        // moment after a poll that found nothing: what comes meanwhile is read at the next wait.
        if (timeoutMs == 0 && (xlibRead || Clock::now() - lastEmptyLook_ < kLookAgainAfter))
            return false;
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<int64_t>(left.count(), 0));
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0},
                         {Lost() ? -1 : ConnectionNumber(display_), POLLIN | POLLRDHUP, 0}};
        int ready = poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
            if (!Lost())
                return false;
            continue; // the wake-up that reports the lost connection
        }
        if (ready == 0) {
            if (timeoutMs == 0)
                lastEmptyLook_ = Clock::now();
            return false;
        }
        readable = (fds[1].revents & POLLIN) != 0;
        if (fds[1].revents & (POLLHUP | POLLERR | POLLRDHUP)) {
            // Let Xlib notice the broken connection itself; its handler sets the flag.
            XNoOp(display_);
            XFlush(display_);
            XPending(display_);
        }
    }
}

void X11Driver::Wake() {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

} // namespace os2::display::x11
