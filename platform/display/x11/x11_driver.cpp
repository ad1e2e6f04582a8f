// The X11 display's windows, their properties and pictures, and the bell.
#include "display/x11/x11_display.h"
#include "display/x11/x11_scale.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace os2::display::x11 {

namespace {

int ReportXError(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X11: %s (request %d)\n", text, error->request_code);
    return 0;
}

int ReportIOError(Display*) {
    std::fprintf(stderr, "X11: connection to the display lost\n");
    return 0;
}

} // namespace

X11Driver::X11Driver(Display* display, int wakeFd)
    : display_(display), screen_(DefaultScreen(display)), root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)), depth_(DefaultDepth(display, screen_)),
      gc_(DefaultGC(display, screen_)), scale_(DisplayScale(display)), wakeFd_(wakeFd),
      displayName_(DisplayString(display)) {
    // Copies within the server never ask for exposures: the picture they copy from is whole.
    XSetGraphicsExposures(display_, gc_, False);
    XSetErrorHandler(ReportXError);
    XSetIOErrorHandler(ReportIOError);
    // Instead of ending the process, a lost connection becomes an event.
    XSetIOErrorExitHandler(display_, ConnectionLost, this);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);

    auto atom = [this](const char* name) { return XInternAtom(display_, name, False); };
    wmProtocols_ = atom("WM_PROTOCOLS");
    wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
    wmTakeFocus_ = atom("WM_TAKE_FOCUS");
    netSupportingWmCheck_ = atom("_NET_SUPPORTING_WM_CHECK");
    netWmUserTime_ = atom("_NET_WM_USER_TIME");
    netWmStateModal_ = atom("_NET_WM_STATE_MODAL");
    netWmWindowTypeDialog_ = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    netWmWindowTypeDropdownMenu_ = atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
    netWmName_ = atom("_NET_WM_NAME");
    netWmIconName_ = atom("_NET_WM_ICON_NAME");
    utf8String_ = atom("UTF8_STRING");
    motifHints_ = atom("_MOTIF_WM_HINTS");
    netWmState_ = atom("_NET_WM_STATE");
    netWmStateSkipTaskbar_ = atom("_NET_WM_STATE_SKIP_TASKBAR");
    netWmStateSkipPager_ = atom("_NET_WM_STATE_SKIP_PAGER");
    netWmIcon_ = atom("_NET_WM_ICON");
    netWmPid_ = atom("_NET_WM_PID");
    netWmWindowType_ = atom("_NET_WM_WINDOW_TYPE");
    netWmWindowTypeNormal_ = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    netActiveWindow_ = atom("_NET_ACTIVE_WINDOW");
    netSupported_ = atom("_NET_SUPPORTED");
    netWmMoveresize_ = atom("_NET_WM_MOVERESIZE");
    wmClientLeader_ = atom("WM_CLIENT_LEADER");
    serverTime_ = atom("_OS2_SERVER_TIME");
    netWmPing_ = atom("_NET_WM_PING");
    netWmStateFullscreen_ = atom("_NET_WM_STATE_FULLSCREEN");
    netWmStateMaximizedVert_ = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    netWmStateMaximizedHorz_ = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    // A window manager coming or going, and the window it activates.
    XSelectInput(display_, root_, PropertyChangeMask);
    WatchScreen();
    CreateLeader();
    startTime_ = ServerTime();
}

// Xlib cannot close a dead connection without talking to it, so a lost display is kept (and
// its small memory with it) for the rest of the process.
static void Park(Display* display) {
    // A plain array: it must outlive every static destructor.
    static std::array<std::atomic<Display*>, 16> parked{};
    for (auto& slot : parked) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display))
            return;
    }
}

X11Driver::~X11Driver() {
    {
        std::lock_guard guard(bellLock_);
        if (bellDisplay_ && !bellLost_ && !Hungup(ConnectionNumber(bellDisplay_)))
            XCloseDisplay(bellDisplay_);
        else if (bellDisplay_)
            Park(bellDisplay_);
    }
    const bool alive = Alive();
    shm_.Detach(alive);
    if (alive) {
        for (auto& [id, w] : windows_) {
            XDestroyWindow(display_, w.xid);
            DropPicture(w);
        }
        XDestroyWindow(display_, leader_);
        XCloseDisplay(display_);
    } else {
        Park(display_);
    }
    close(wakeFd_);
}

void X11Driver::ConnectionLost(Display*, void* self) {
    auto* driver = static_cast<X11Driver*>(self);
    driver->lost_ = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(driver->wakeFd_, &one, sizeof one);
}

void X11Driver::BellConnectionLost(Display*, void* self) {
    static_cast<X11Driver*>(self)->bellLost_ = true; // called under bellLock_
}

bool X11Driver::Hungup(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

bool X11Driver::Alive() {
    if (Lost())
        return false;
    if (Hungup(ConnectionNumber(display_)))
        ConnectionLost(display_, this);
    return !Lost();
}

X11Driver::Window_* X11Driver::Find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() || !Alive() ? nullptr : &it->second;
}

WindowId X11Driver::CreateTopLevel(const TopLevelInfo& info) {
    if (!Alive())
        return 0;
    Window_ w;
    w.rect = info.rect;
    w.role = info.role;
    w.owner = info.owner;
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None; // the store paints everything; no flash of background
    attrs.bit_gravity = NorthWestGravity;
    attrs.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                       PropertyChangeMask; // the states a window manager gives it
    // A menu opens over everything at once, without a window manager's say.
    attrs.override_redirect = info.role == Role::Menu ? True : False;
    DeviceRect d = ToDevice(info.rect);
    w.xid =
        XCreateWindow(display_, root_, d.x, d.y, d.width, d.height, 0, depth_, InputOutput, visual_,
                      CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect, &attrs);
    if (!w.xid)
        return 0;
    SetManagerHints(w, info);

    WindowId id = nextId_++;
    byXid_[w.xid] = id;
    windows_[id] = std::move(w);
    SetTitle(id, info.title);
    XFlush(display_);
    return id;
}

void X11Driver::DestroyTopLevel(WindowId id) {
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    if (hostFocus_ == id)
        hostFocus_ = 0;
    if (Alive()) {
        Ungrab(it->second);
        XDestroyWindow(display_, it->second.xid);
        DropPicture(it->second);
        XFlush(display_);
    }
    byXid_.erase(it->second.xid);
    windows_.erase(it);
}

std::chrono::steady_clock::time_point X11Driver::PlacingEnds() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
}

void X11Driver::SetGeometry(WindowId id, const Rect& rect) {
    Window_* w = Find(id);
    if (!w)
        return;
    w->rect = rect;
    w->placingUntil = PlacingEnds();
    SetSizeHints(*w);
    w->geometrySerial = NextRequest(display_);
    DeviceRect d = ToDevice(rect);
    XMoveResizeWindow(display_, w->xid, d.x, d.y, d.width, d.height);
    XFlush(display_);
}

void X11Driver::SetVisible(WindowId id, bool visible) {
    Window_* w = Find(id);
    if (!w)
        return;
    if (visible) {
        if (w->role == Role::Menu) {
            XMapRaised(display_, w->xid);
            Grab(*w);
            XFlush(display_);
            return;
        }
        WriteState(*w); // a window manager may have dropped it when the window was withdrawn
        // The windows a program shows as it starts are the user's request: the last of them
        // takes the keyboard. Afterwards a window that shows without being activated (a chart
        // switched on in Settings) leaves the keyboard where the user is: time 0 asks the
        // window manager not to focus it.
        if (userTime_ == 0 && WindowManagerRunning())
            ActivateWhenMapped(*w);
        long time = w->focusOnMap ? static_cast<long>(RequestTime()) : 0;
        XChangeProperty(display_, w->xid, netWmUserTime_, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        w->shown = true;
        w->placingUntil = PlacingEnds();
        XMapWindow(display_, w->xid);
        // Some hosts place a window themselves when it is mapped; put it back where PM says.
        w->geometrySerial = NextRequest(display_);
        DeviceRect d = ToDevice(w->rect);
        XMoveWindow(display_, w->xid, d.x, d.y);
    } else {
        Ungrab(*w);
        XWithdrawWindow(display_, w->xid, screen_); // also tells a window manager
        w->shown = false;
        w->mapped = false;
        w->iconic = false;
        w->focusOnMap = false;
        // A hidden window's store is not presented: its picture would be stale when it shows.
        DropPicture(*w);
    }
    XFlush(display_);
}

void X11Driver::SetTitle(WindowId id, const std::string& title) {
    Window_* w = Find(id);
    if (!w)
        return;
    auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    XChangeProperty(display_, w->xid, netWmName_, utf8String_, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
    XChangeProperty(display_, w->xid, netWmIconName_, utf8String_, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
    // WM_NAME in the form older tools read: STRING when Latin-1 holds it, else compound text.
    char* list[1] = {const_cast<char*>(title.c_str())};
    XTextProperty prop{};
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &prop) >= Success) {
        XSetWMName(display_, w->xid, &prop);
        XSetWMIconName(display_, w->xid, &prop);
        XFree(prop.value);
    } else {
        XStoreName(display_, w->xid, title.c_str());
    }
    XFlush(display_);
}

void X11Driver::SetIcon(WindowId id, const std::vector<IconImage>& images) {
    Window_* w = Find(id);
    if (!w)
        return;
    // Width, height and pixels of each image one after the other. Format 32 properties travel
    // as longs on the client side.
    std::vector<unsigned long> data;
    for (const IconImage& image : images) {
        size_t pixels = static_cast<size_t>(std::max(image.width, 0)) *
                        static_cast<size_t>(std::max(image.height, 0));
        if (pixels == 0 || image.argb.size() < pixels)
            continue;
        data.push_back(static_cast<unsigned long>(image.width));
        data.push_back(static_cast<unsigned long>(image.height));
        data.insert(data.end(), image.argb.begin(), image.argb.begin() + pixels);
    }
    if (data.empty())
        return;
    XChangeProperty(display_, w->xid, netWmIcon_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display_);
}

void X11Driver::Bell(unsigned frequencyHz, unsigned durationMs) {
    // One speaker: tones from several threads follow one another.
    std::lock_guard guard(bellLock_);
    if (!Lost() && !bellLost_ && !bellDisplay_) {
        bellDisplay_ = XOpenDisplay(displayName_.c_str());
        if (bellDisplay_)
            XSetIOErrorExitHandler(bellDisplay_, BellConnectionLost, this);
        else
            bellLost_ = true;
    }
    if (!Lost() && !bellLost_ && Hungup(ConnectionNumber(bellDisplay_)))
        bellLost_ = true; // left unclosed: Xlib may not touch a dead connection again
    const bool sounding = !Lost() && !bellLost_;
    XKeyboardState before{};
    if (sounding) {
        XGetKeyboardControl(bellDisplay_, &before);
        XKeyboardControl control{};
        control.bell_pitch = static_cast<int>(frequencyHz);
        control.bell_duration = static_cast<int>(durationMs);
        XChangeKeyboardControl(bellDisplay_, KBBellPitch | KBBellDuration, &control);
        XBell(bellDisplay_, 100);
        XFlush(bellDisplay_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    // The user's own bell comes back once the tone is over.
    if (sounding && !Lost() && !bellLost_ && !Hungup(ConnectionNumber(bellDisplay_))) {
        XKeyboardControl control{};
        control.bell_pitch = before.bell_pitch;
        control.bell_duration = static_cast<int>(before.bell_duration);
        XChangeKeyboardControl(bellDisplay_, KBBellPitch | KBBellDuration, &control);
        XFlush(bellDisplay_);
    }
}

} // namespace os2::display::x11

namespace os2::display {

std::unique_ptr<Driver> CreateX11Driver(std::string& error) {
    XInitThreads();
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = name && *name ? std::string("cannot open X display \"") + name + "\""
                              : "no X display: DISPLAY is not set";
        return nullptr;
    }
    int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        error = std::string("cannot create a wake-up descriptor: ") + std::strerror(errno);
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<x11::X11Driver>(display, wakeFd);
}

} // namespace os2::display
