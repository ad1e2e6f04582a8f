// What the X11 display tells a window manager about each window, in its own terms (ICCCM and
// EWMH): who the program is, where the window goes and how big it is, what it is (a window of
// its own, a dialog kept with its owner, a menu), whether it has a window-list entry and
// whether it holds its program modal.
#include "display/x11/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <unistd.h>

namespace os2::display::x11 {

void X11Driver::SetSizeHints(const Window_& w) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    // Our windows say where they go and how big they are; the host should not choose. Static
    // gravity: the place is the window's own, not that of a frame the host puts around it.
    hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize | PWinGravity;
    DeviceRect d = ToDevice(w.rect);
    hints->x = d.x;
    hints->y = d.y;
    hints->width = hints->min_width = hints->max_width = static_cast<int>(d.width);
    hints->height = hints->min_height = hints->max_height = static_cast<int>(d.height);
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(display_, w.xid, hints);
    XFree(hints);
}

// Who the program is: its class, machine and process, and the leader of its windows' group.
void X11Driver::SetIdentity(Window xid, const std::string& className) {
    std::string instance = className.empty() ? program_invocation_short_name : className;
    std::string klass = instance;
    if (!klass.empty())
        klass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klass[0])));
    XClassHint classHint{instance.data(), klass.data()};
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint | WindowGroupHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    wmHints.window_group = leader_;
    XSetWMProperties(display_, xid, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
    XChangeProperty(display_, xid, wmClientLeader_, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&leader_), 1);
    long pid = getpid();
    XChangeProperty(display_, xid, netWmPid_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        auto* bytes = reinterpret_cast<unsigned char*>(host);
        XTextProperty machine{bytes, XA_STRING, 8, std::char_traits<char>::length(host)};
        XSetWMClientMachine(display_, xid, &machine);
    }
}

void X11Driver::CreateLeader() {
    leader_ = XCreateSimpleWindow(display_, root_, -1, -1, 1, 1, 0, 0, 0); // never mapped
    XSelectInput(display_, leader_, PropertyChangeMask);
    SetIdentity(leader_, "");
}

// The time of a change to one of the leader's properties, which the server stamps.
Time X11Driver::ServerTime() {
    unsigned char none = 0;
    XChangeProperty(display_, leader_, serverTime_, XA_STRING, 8, PropModeReplace, &none, 0);
    XSync(display_, False);
    XEvent change;
    return XCheckTypedWindowEvent(display_, leader_, PropertyNotify, &change)
               ? change.xproperty.time
               : CurrentTime;
}

void X11Driver::SetManagerHints(Window_& w, const TopLevelInfo& info) {
    SetIdentity(w.xid, info.className);
    SetSizeHints(w);
    Atom protocols[3] = {wmDeleteWindow_, wmTakeFocus_, netWmPing_};
    XSetWMProtocols(display_, w.xid, protocols, 3);

    // Frames draw their own title bar and border, and keep their size: they may be moved,
    // minimized and closed, not resized, maximized or made full screen.
    enum : long { kFunctions = 1, kDecorations = 2, kMove = 4, kMinimize = 8, kClose = 32 };
    long motif[5] = {kFunctions | kDecorations, kMove | kMinimize | kClose, 0 /* none */, 0, 0};
    XChangeProperty(display_, w.xid, motifHints_, motifHints_, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    Atom type = info.role == Role::Menu     ? netWmWindowTypeDropdownMenu_
                : info.role == Role::Dialog ? netWmWindowTypeDialog_
                                            : netWmWindowTypeNormal_;
    XChangeProperty(display_, w.xid, netWmWindowType_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (Window_* owner = Find(info.owner))
        XSetTransientForHint(display_, w.xid, owner->xid);
    w.listed = info.taskList == TaskList::Listed;
    WriteState(w);
}

// The window's states as a property: what a window manager reads when the window is mapped.
void X11Driver::WriteState(const Window_& w) {
    Atom states[3];
    int count = 0;
    if (!w.listed) {
        states[count++] = netWmStateSkipTaskbar_;
        states[count++] = netWmStateSkipPager_;
    }
    if (w.modal)
        states[count++] = netWmStateModal_;
    XChangeProperty(display_, w.xid, netWmState_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), count);
}

// A mapped window's state belongs to the window manager: it is asked to change it (one or two
// states at a time).
void X11Driver::ChangeState(const Window_& w, bool add, Atom state, Atom second) {
    if (!w.shown || !WindowManagerRunning()) {
        WriteState(w);
        return;
    }
    XEvent change{};
    change.xclient.type = ClientMessage;
    change.xclient.window = w.xid;
    change.xclient.message_type = netWmState_;
    change.xclient.format = 32;
    change.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
    change.xclient.data.l[1] = static_cast<long>(state);
    change.xclient.data.l[2] = static_cast<long>(second);
    change.xclient.data.l[3] = 1; // from an application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &change);
}

// A window manager that resized a fixed-size window anyway (full screen, maximized) is asked to
// take the state back and the window its size: the store has nothing to show beyond it.
bool X11Driver::KeepFixedSize(const Window_& w, int deviceWidth, int deviceHeight) {
    DeviceRect d = ToDevice(w.rect);
    if (deviceWidth == static_cast<int>(d.width) && deviceHeight == static_cast<int>(d.height))
        return false;
    RefuseSizeStates(w);
    XResizeWindow(display_, w.xid, d.width, d.height);
    return true;
}

// Some window managers put a fixed-size window full screen or maximized without resizing it,
// only moving it: the state is refused all the same, and they put it back.
void X11Driver::RefuseSizeStates(const Window_& w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    bool sized = false;
    if (XGetWindowProperty(display_, w.xid, netWmState_, 0, 32, False, XA_ATOM, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* states = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < items; ++i)
            sized = sized || states[i] == netWmStateFullscreen_ ||
                    states[i] == netWmStateMaximizedVert_ || states[i] == netWmStateMaximizedHorz_;
    }
    if (data)
        XFree(data);
    if (!sized)
        return;
    ChangeState(w, false, netWmStateFullscreen_);
    ChangeState(w, false, netWmStateMaximizedVert_, netWmStateMaximizedHorz_);
}

void X11Driver::SetOwner(WindowId id, WindowId owner) {
    Window_* w = Find(id);
    if (!w)
        return;
    Window_* o = owner != id ? Find(owner) : nullptr;
    w->owner = o ? owner : 0;
    if (o)
        XSetTransientForHint(display_, w->xid, o->xid);
    else
        XDeleteProperty(display_, w->xid, XA_WM_TRANSIENT_FOR);
    XFlush(display_);
}

void X11Driver::SetTaskList(WindowId id, TaskList taskList) {
    Window_* w = Find(id);
    bool listed = taskList == TaskList::Listed;
    if (!w || w->listed == listed)
        return;
    w->listed = listed;
    ChangeState(*w, !listed, netWmStateSkipTaskbar_, netWmStateSkipPager_);
    XFlush(display_);
}

void X11Driver::SetModal(WindowId id, bool modal) {
    Window_* w = Find(id);
    if (!w || w->modal == modal)
        return;
    w->modal = modal;
    if (modal && !w->shown) // a window manager reads the type when the window is mapped
        XChangeProperty(display_, w->xid, netWmWindowType_, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&netWmWindowTypeDialog_), 1);
    ChangeState(*w, modal, netWmStateModal_);
    XFlush(display_);
}

// An EWMH window manager names a window of its own on the root, which names itself again.
bool X11Driver::WindowManagerRunning() {
    if (wmKnown_ >= 0)
        return wmKnown_ == 1;
    auto checkWindow = [this](Window w, Window& named) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        named = 0;
        if (XGetWindowProperty(display_, w, netSupportingWmCheck_, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            data && items == 1 && format == 32)
            named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return named != 0;
    };
    Window named = 0, again = 0;
    wmKnown_ = checkWindow(root_, named) && checkWindow(named, again) && again == named ? 1 : 0;
    wmSupported_.clear();
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    if (wmKnown_ == 1 &&
        XGetWindowProperty(display_, root_, netSupported_, 0, 4096, False, XA_ATOM, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32) {
        auto* atoms = reinterpret_cast<unsigned long*>(data);
        wmSupported_.assign(atoms, atoms + items);
    }
    if (data)
        XFree(data);
    return wmKnown_ == 1;
}

bool X11Driver::ManagerSupports(Atom feature) {
    return WindowManagerRunning() &&
           std::find(wmSupported_.begin(), wmSupported_.end(), feature) != wmSupported_.end();
}

// A drag by the program's own title bar goes to the window manager, which then moves the window
// as it moves its others (snapping, keeping it off panels, a compositor's own rules).
bool X11Driver::BeginMove(WindowId id, int x, int y) {
    Window_* w = Find(id);
    if (!w || !w->mapped || !ManagerSupports(netWmMoveresize_))
        return false;
    // The press gave us the pointer; the window manager takes it only once it is free.
    XUngrabPointer(display_, CurrentTime);
    XEvent move{};
    move.xclient.type = ClientMessage;
    move.xclient.window = w->xid;
    move.xclient.message_type = netWmMoveresize_;
    move.xclient.format = 32;
    move.xclient.data.l[0] = x * scale_;
    move.xclient.data.l[1] = deviceHeight_ - 1 - y * scale_;
    move.xclient.data.l[2] = 8; // _NET_WM_MOVERESIZE_MOVE
    move.xclient.data.l[3] = Button1;
    move.xclient.data.l[4] = 1; // from an application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &move);
    XFlush(display_);
    w->placingUntil = {}; // what follows is the user's
    return true;
}

} // namespace os2::display::x11
