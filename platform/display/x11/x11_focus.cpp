// The X11 display's keyboard focus: activation asked of a window manager (or done here when
// none runs), the host's focus as it moves in and out of our windows, and the grabs of menus.
#include "display/x11/x11_display.h"

#include <X11/Xatom.h>

namespace os2::display::x11 {

void X11Driver::Raise(WindowId id) {
    if (Window_* w = Find(id)) {
        XRaiseWindow(display_, w->xid);
        XFlush(display_);
    }
}

void X11Driver::Activate(WindowId id) {
    Window_* w = Find(id);
    if (!w)
        return;
    ActivateWhenMapped(*w);
    if (w->mapped) {
        w->focusOnMap = false;
        SendActivation(*w, true);
    } else if (w->iconic) {
        Restore(*w);
        SendActivation(*w, false); // a window manager that follows EWMH restores it too
    }
    XFlush(display_);
}

// The latest activation is the one that counts: no window shown earlier takes it back. A
// window not mapped yet is activated when its map arrives.
void X11Driver::ActivateWhenMapped(Window_& w) {
    for (auto& [other, window] : windows_)
        window.focusOnMap = false;
    w.focusOnMap = true;
}

// Mapping a minimized window again asks the window manager to restore it (ICCCM); the
// activation follows its map.
void X11Driver::Restore(Window_& w) {
    ActivateWhenMapped(w);
    XMapWindow(display_, w.xid);
}

// A modal box is not lost to its program: minimized on its own, it comes back at once; with
// its owner (some window managers minimize them together), it comes back with the owner.
void X11Driver::KeepBoxWithOwner(Window_& box) {
    Window_* owner = Find(box.owner);
    if (box.modal && box.iconic && (!owner || owner->mapped || !owner->iconic))
        Restore(box);
}

void X11Driver::SendActivation(const Window_& w, bool now) {
    if (WindowManagerRunning()) {
        // Stacking and focus are the window manager's: ask, with the user's last press as the
        // time, so that it knows the user wanted this.
        XEvent activate{};
        activate.xclient.type = ClientMessage;
        activate.xclient.window = w.xid;
        activate.xclient.message_type = netActiveWindow_;
        activate.xclient.format = 32;
        activate.xclient.data.l[0] = 1; // from an application
        activate.xclient.data.l[1] = static_cast<long>(RequestTime());
        Window_* current = Find(hostFocus_);
        activate.xclient.data.l[2] = current ? static_cast<long>(current->xid) : 0;
        XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &activate);
        // The keyboard is ours already and the user is at it: it may move among our windows
        // without the window manager's leave, which a manager that keeps windows from stealing
        // the focus may not give to a box when it has just put the focus on a window the box
        // disables. Not once a map has kept the request waiting: the user may have moved on.
        if (now && current && w.mapped && userTime_ != 0)
            XSetInputFocus(display_, w.xid, RevertToParent, CurrentTime);
        return;
    }
    XRaiseWindow(display_, w.xid);
    XSetInputFocus(display_, w.xid, RevertToParent, CurrentTime);
}

// The host's focus is asked for whenever it may have moved, so that a burst of focus events
// (and the window manager's own record of the active window) ends in one report of where the
// keyboard is now. A menu never counts: it holds the keyboard by a grab, for its frame.
bool X11Driver::CheckFocus(Event& event) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    WindowId now = 0;
    if (auto it = byXid_.find(focus); it != byXid_.end()) {
        if (windows_[it->second].role == Role::Menu)
            return false;
        now = it->second;
    }
    if (now == hostFocus_)
        return false;
    WindowId was = hostFocus_;
    hostFocus_ = now;
    event = Event{};
    event.kind = now ? EventKind::Activated : EventKind::Deactivated;
    event.window = now ? now : was;
    return true;
}

void X11Driver::Grab(Window_& w) {
    if (w.grabbing)
        return;
    w.grabbing = true;
    XGrabPointer(display_, w.xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display_, w.xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

void X11Driver::Ungrab(Window_& w) {
    if (!w.grabbing)
        return;
    w.grabbing = false;
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
}

// Window managers keep a newer window from taking the focus from one the user has just used:
// the time of the user's last press or release tells them what the user did last.
void X11Driver::NoteUserTime(Window xid, Time time) {
    if (time == CurrentTime)
        return; // sent by another program, at no time of the user's
    userTime_ = time;
    long value = static_cast<long>(time);
    XChangeProperty(display_, xid, netWmUserTime_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

} // namespace os2::display::x11
