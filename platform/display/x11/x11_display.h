// The X11 display: one undecorated X window per top-level window, showing what the window
// manager presents from its backing stores. Exposures are repaired here from the last presented
// pixels, so the window manager never hears of them. This folder is the only code of the layer
// that speaks Xlib: windows in x11_driver.cpp, pictures in x11_present.cpp and x11_shm.cpp,
// events in x11_events.cpp, keys in x11_keys.cpp, the display scale in x11_scale.cpp, what a
// window manager is told of each window in x11_wmhints.cpp, the keyboard focus, activation
// and menu grabs in x11_focus.cpp, and the screen's size and monitors in x11_screen.cpp.
//
// Who moved a window: a move by the host while it places the window by its own rules (when the
// window is shown, in answer to a move of ours, after a screen change) is the host's; any other
// (the user's drag handed to it, a move asked by another program) is the user's.
//
// At scale N the server's windows are N times the logical size each way; stores arrive in
// device pels already, so presenting stays a copy, and pointer positions are divided back.
//
// Threads: every call but Wake and Bell comes from the thread that owns the display, and only
// that thread uses the display's connection; Bell has a connection of its own. Xlib cannot let go
// of a lost connection cleanly while another thread is inside it, so none ever is. WaitEvent
// never blocks inside Xlib: it polls the connection and a wake-up descriptor.
#pragma once

#include "display/driver.h"
#include "display/x11/x11_shm.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2::display::x11 {

class X11Driver final : public Driver {
  public:
    X11Driver(Display* display, int wakeFd);
    ~X11Driver() override;

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int Scale() const override { return scale_; }
    std::vector<Rect> Monitors() const override;

    WindowId CreateTopLevel(const TopLevelInfo& info) override;
    void DestroyTopLevel(WindowId id) override;
    void SetGeometry(WindowId id, const Rect& rect) override;
    void SetVisible(WindowId id, bool visible) override;
    void SetTitle(WindowId id, const std::string& title) override;
    void Raise(WindowId id) override;
    void Activate(WindowId id) override;
    void SetOwner(WindowId id, WindowId owner) override;
    void SetTaskList(WindowId id, TaskList taskList) override;
    bool BeginMove(WindowId id, int x, int y) override;
    void SetModal(WindowId id, bool modal) override;
    void SetIcon(WindowId id, const std::vector<IconImage>& images) override;
    void Present(WindowId id, const Surface& store, const std::vector<Rect>& dirty) override;
    bool Scroll(WindowId id, const Rect& area, int dx, int dy) override;
    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override;
    void Bell(unsigned frequencyHz, unsigned durationMs) override;

  private:
    struct Window_ {
        Window xid = 0;
        Rect rect; // desktop, PM orientation, logical
        bool mapped = false;
        bool shown = false;      // asked to be mapped: its states are then the window manager's
        bool focusOnMap = false; // activated before the server had it mapped
        bool iconic = false;     // shown, but unmapped by the window manager (minimized)
        WindowId owner = 0;
        bool reparented = false;
        Role role = Role::Normal;
        bool listed = false;
        bool modal = false;
        bool grabbing = false;            // a shown menu holding the pointer and keyboard
        unsigned long geometrySerial = 0; // configure events older than this are our own past
        // The server's copy of the store, which the window is copied from: a scroll moves
        // pels there, and only what changed otherwise crosses the connection.
        Pixmap picture = 0;
        int pictureWidth = 0, pictureHeight = 0;
        // Until then the host is placing the window by its own rules: its moves are not the
        // user's.
        std::chrono::steady_clock::time_point placingUntil{};
        // Moves of the picture not sent yet: they go out with the next present, in one write
        // with the pels that came with them.
        struct Move {
            Rect area;
            int dx = 0, dy = 0;
        };
        std::vector<Move> moves;
    };
    // How long a host takes, at most, to place a window: the moves in that time are its own.
    static std::chrono::steady_clock::time_point PlacingEnds();

    static void ConnectionLost(Display*, void* self);
    static void BellConnectionLost(Display*, void* self);
    // False once the server has gone; noticed here, where possible, before Xlib trips over it.
    bool Alive();
    static bool Hungup(int fd);
    Window_* Find(WindowId id);

    // Scale mappings (x11_scale.cpp). X puts y = 0 at the top of the screen.
    struct DeviceRect {
        int x = 0, y = 0;
        unsigned width = 1, height = 1;
    };
    struct Point {
        int x = 0, y = 0;
    };
    DeviceRect ToDevice(const Rect& r) const;
    // The logical bottom-left of a window cy logical pels high whose top-left is at a device pel.
    Point WindowOrigin(int deviceX, int deviceTop, int cy) const;
    Point PointerAt(int rootX, int rootY) const; // the logical pel under a root position
    // Window-manager hints (x11_wmhints.cpp).
    void SetSizeHints(const Window_& w);
    void SetManagerHints(Window_& w, const TopLevelInfo& info);
    void SetIdentity(Window xid, const std::string& instance); // WM_CLASS, machine, pid, leader
    void CreateLeader();
    Time ServerTime(); // now, by the server's clock: a round trip
    void WriteState(const Window_& w);
    void ChangeState(const Window_& w, bool add, Atom state, Atom second = 0);
    bool KeepFixedSize(const Window_& w, int deviceWidth, int deviceHeight);
    void RefuseSizeStates(const Window_& w);
    bool WindowManagerRunning();
    bool ManagerSupports(Atom feature); // listed in the window manager's _NET_SUPPORTED
    // Focus (x11_focus.cpp).
    void SendActivation(const Window_& w, bool now); // `now`: asked for at this moment
    bool CheckFocus(Event& event); // the host's focus moved in or out of our windows
    void Grab(Window_& w);
    void Ungrab(Window_& w);
    void NoteUserTime(Window xid, Time time);
    // The time a request to the window manager carries: of the user's last press, or of the
    // program's start before the first.
    Time RequestTime() const { return userTime_ != 0 ? userTime_ : startTime_; }
    void ActivateWhenMapped(Window_& w);
    void Restore(Window_& w); // a minimized window shows again, and takes the keyboard
    void KeepBoxWithOwner(Window_& box);
    // Pictures (x11_present.cpp, x11_shm.cpp): rows of the store through shared memory,
    // straight from the store or through the one reused image; true when they went through
    // shared memory.
    bool PutRows(Drawable target, const Surface& store, int x0, int x1, int y0, int y1);
    void PutFromStore(Drawable target, const Surface& store, int x0, int x1, int y0, int y1);
    // Makes the window's picture the store's size; true when it is new, and holds nothing yet.
    bool SizePicture(Window_& w, const Surface& store);
    void ShowPicture(const Window_& w, int x, int y, int cx, int cy); // X's orientation
    void DropPicture(Window_& w);
    void SendMoves(const Window_& w);
    bool ProbeImageFormat();
    // The screen (x11_screen.cpp): RandR watched from the start; true when size or monitors
    // changed.
    void WatchScreen();
    bool ReadScreen();
    bool IsScreenEvent(const XEvent& xev) const; // one of RandR's
    bool ScreenChanged(const XEvent& xev, Event& event);
    bool Translate(const XEvent& xev, Event& event);
    bool MayHaveEvents(bool readable);
    bool Lost() const { return lost_.load(); }

    Display* display_;
    int screen_;
    Window root_;
    Visual* visual_;
    int depth_;
    GC gc_;
    int scale_;
    // The root's size, the logical screen and its monitors: written by the display's thread,
    // read by others under the lock.
    mutable std::mutex screenLock_;
    int deviceWidth_ = 0, deviceHeight_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<Rect> monitors_;
    bool randr_ = false;
    bool monitorsKnown_ = false; // RandR 1.5 names the monitors
    int randrEvents_ = 0;
    int wakeFd_;
    std::atomic<bool> lost_{false};
    bool lostReported_ = false;
    unsigned long requestsAtLastRead_ = 0; // NextRequest when Xlib last read the connection
    std::chrono::steady_clock::time_point lastEmptyLook_{}; // a poll without waiting found nothing
    static constexpr std::chrono::milliseconds kLookAgainAfter{5};
    std::string displayName_;
    std::mutex bellLock_; // guards the bell's connection
    Display* bellDisplay_ = nullptr;
    bool bellLost_ = false;

    XImage imageFormat_{}; // the visual's image layout, data set at each put
    bool haveImageFormat_ = false;
    bool storeFormat_ = false; // the visual's pels are the store's: 32 bits 0xRRGGBB, LSB first
    ShmRing shm_;              // where the server offers it
    // Else, on other visuals, room for one band of converted rows, kept between presents. Left
    // uninitialised: only the pages the widest put has written become resident.
    std::unique_ptr<char[]> imageBits_;
    size_t imageRoom_ = 0;

    std::deque<Event> pending_; // reported before anything new is read
    std::map<WindowId, Window_> windows_;
    std::map<Window, WindowId> byXid_;
    WindowId nextId_ = 1;
    WindowId hostFocus_ = 0; // the window of ours that has the host's keyboard
    Time userTime_ = 0;      // of the user's last press, for the window manager's choices
    Time startTime_ = 0;
    // The program's windows are one application to a window manager: an unmapped window leads
    // their group. Its property changes also tell the server's time.
    Window leader_ = 0;
    int wmKnown_ = -1;              // whether a window manager runs: -1 until asked
    std::vector<Atom> wmSupported_; // its _NET_SUPPORTED, read with wmKnown_

    Atom wmProtocols_, wmDeleteWindow_, wmTakeFocus_, netSupportingWmCheck_, netWmUserTime_,
        netWmStateModal_, netWmWindowTypeDialog_, netWmWindowTypeDropdownMenu_, netWmName_,
        netWmIconName_, utf8String_, motifHints_, netWmState_, netWmStateSkipTaskbar_,
        netWmStateSkipPager_, netWmIcon_, netWmPid_, netWmWindowType_, netWmWindowTypeNormal_,
        netActiveWindow_, netSupported_, netWmMoveresize_, wmClientLeader_, serverTime_, netWmPing_,
        netWmStateFullscreen_, netWmStateMaximizedVert_, netWmStateMaximizedHorz_;
};

} // namespace os2::display::x11
