// The window manager's own records: windows, classes, message queues, timers and the display.
// Start reading here, then queue.cpp (the message loop), window.cpp (creation and lifetime),
// paint.cpp (update regions, presentation spaces, scrolling), input.cpp (mouse and keyboard),
// activation.cpp (focus, activation, capture and modality), hostwindow.cpp (what the display's
// host is told of top-level windows) and frame.cpp (standard frames).
//
// The thread contract. One lock guards the window and class tables, every queue's lists, the
// links between windows (parent, children, owner, host window) and the desktop's lists; it is
// never held while a window procedure runs: procedures call back into the API freely.
// - A window belongs to the thread that made it, and only that thread changes it: a call that
//   changes a window (destroy, position, show, enable, text, words, procedure, owner, parent,
//   a new child, presentation parameters, focus, capture, paint spaces, validation, scrolling)
//   fails on any other thread, and WinGetLastError says PMERR_NOT_SAME_THREAD. So the owner
//   reads its records without the lock, and a record Win() gives it stays valid until the
//   owner destroys the window. What a window keeps of its own lives in its record (WindowData),
//   found from the window on its thread.
// - Any thread, also one without a queue, may post to a window or a queue, start and stop a
//   window's timers, and invalidate a window: the owner is handed the invalidation and carries
//   it out when it next looks for a message.
// - A thread with a queue may send to another thread's window: the owner runs the procedure
//   while the sender waits, running sends made to it meanwhile. A thread activates only its
//   own windows; a window of another that loses the activation hears of it by a send.
// - Other threads look at a record only with the lock held (WithWindow), and only at what is
//   set at creation or changed under the lock. Queries of a window's text, position or style
//   are for its own thread.
// - Presentation spaces belong to the queue of the thread that got them, the last error to the
//   calling thread.
#pragma once

#include "display/driver.h"
#include "hooks.h"
#include "os2.h"
#include "posted.h"
#include "region.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace os2::pm {

using Clock = std::chrono::steady_clock;

struct ClassInfo {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWords = 0;
};

struct Timer {
    HWND hwnd = 0;
    ULONG id = 0;
    ULONG interval = 0;
    Clock::time_point due;
};

struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr, mp2 = nullptr;
    MRESULT result = nullptr;
    bool done = false;
};

// A presentation space the layer made for a window; it lives in the queue of the thread that
// asked for it, the only thread that draws with it.
struct PsInfo {
    HPS hps = 0;
    HWND hwnd = 0;
    bool ownedByPaint = false; // made by WinBeginPaint, released by WinEndPaint
    bool programPs = false;    // the program's own space, re-clipped for a paint
};

// An invalidation asked for by a thread that does not own the window: the owner carries it out
// the next time it looks for a message. `whole` stands for the window's rectangle.
struct ForeignInvalidation {
    HWND hwnd = 0;
    bool whole = false;
    RectList area;
    bool children = false;
};

struct Queue {
    HMQ hmq = 0;
    HAB hab = 0;
    std::thread::id thread;
    PostedMessages posted;
    std::deque<SentMessage*> sent; // sends from other threads, waiting for this thread
    std::condition_variable wakeup;
    bool sleepingInDriver = false;
    std::vector<Timer> timers;
    size_t capacity = 1u << 20;
    std::vector<ForeignInvalidation> invalidations; // from other threads, under the lock
    std::vector<PsInfo> spaces; // the owner thread's alone; keeps its room for the next paint
};

// What only a top-level window has: its backing store and its host window. The store holds
// device pels: the display's scale of them each way for every pel of the window.
// A store never grows past this many pels a side, whatever size a window asks for.
constexpr LONG kMaxStoreSide = 8192;

struct TopLevel {
    display::Surface store;
    display::WindowId driverId = 0;
    RectList dirty;       // store coordinates, waiting to be presented
    bool moved = false;   // the host moved its picture: its next present sends the move
    bool listed = false;  // has an entry in the host's window list
    POINTL chosen{};      // where the program or the user last put it (placement.cpp)
    bool placing = false; // shown elsewhere than chosen by the layer itself: chosen stays
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<ClassInfo> cls;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    HWND parent = 0; // HWND_DESKTOP or HWND_OBJECT for top-level and object windows
    HWND owner = 0;
    std::vector<HWND> children;        // topmost first
    LONG x = 0, y = 0, cx = 0, cy = 0; // relative to the parent's bottom-left
    std::string text;
    std::vector<uintptr_t> words; // one slot per 4 bytes of window words; a slot holds a pointer
    std::shared_ptr<Queue> queue;
    RectList update; // window coordinates
    std::map<ULONG, std::vector<BYTE>> presParams;
    std::unique_ptr<TopLevel> top;
    ULONG frameFlags = 0; // FCF_* of a frame
    HWND lastFocus = 0;   // a frame's child that had the focus last
    HPOINTER icon = 0;    // a frame's icon
    int inPaint = 0;
    bool modalityExempt = false;      // stays usable while a modal box holds its program
    std::unique_ptr<WindowData> data; // of the layer's own classes
    HWND helpInstance = 0;            // WinAssociateHelpInstance's
};

// Where the keyboard and the pointer go: one for the desktop, whichever thread moves them. The
// three windows are read anywhere; the lists change and are read with the lock held.
struct Desktop {
    std::atomic<HWND> focus{0};
    std::atomic<HWND> active{0};
    std::atomic<HWND> capture{0};
    std::vector<HWND> recentActive; // top-level windows by their last activation, latest first
    std::vector<HWND> modal;        // boxes whose modal loops run, innermost last
};

// Double-click tracking, on the display's thread; a window that goes clears `lastDownWindow`.
struct Clicks {
    int lastButton = 0;
    uint32_t lastDownTime = 0;
    int lastDownX = 0, lastDownY = 0;
    std::atomic<HWND> lastDownWindow{0};
};

struct State {
    std::mutex lock;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::map<std::string, std::shared_ptr<ClassInfo>> classes;
    std::map<std::thread::id, std::shared_ptr<Queue>> queues;
    std::vector<HWND> topLevels; // desktop children, topmost first
    HWND nextHandle = 0x10000;
    ULONG nextQueue = 0x100;
    ULONG nextTimerId = 0x8000;

    std::unique_ptr<display::Driver> driver;
    int scale = 1; // the driver's, fixed while it runs
    std::thread::id displayThread;
    int initCount = 0;
    bool connectionLost = false;
    bool failTimers = false;
    // A top level went: what it held lies freed between blocks still in use until the next
    // wait gives it back to the system.
    std::atomic<bool> topLevelFreed{false};

    Desktop desktop;
    Clicks clicks;
};

State& G();

// Lookups. Win() answers null for an invalid handle; call it on the owner thread.
Window* Win(HWND hwnd);
Window* FindLocked(HWND hwnd); // the same, with the lock held
// Runs `fn` with the lock held and the window's record, null for an invalid handle: how a
// thread looks at a window that may be another's.
template <class F> auto WithWindow(HWND hwnd, F&& fn) {
    std::lock_guard<std::mutex> guard(G().lock);
    return fn(FindLocked(hwnd));
}
// The calling thread's own window, for a call that changes it: null, with the error
// WinGetLastError reports (PMERR_INVALID_HWND, PMERR_NOT_SAME_THREAD), for any other handle.
Window* OwnWin(HWND hwnd);
Window* ThisThreads(HWND hwnd); // the same without an error: null for others' windows
bool IsMine(const Window* w);   // with the lock held, or for a record of this thread
bool IsValid(HWND hwnd);
// Win() for a call that only reads: null, with PMERR_INVALID_HWND, for an invalid handle.
Window* QueryWin(HWND hwnd);
std::shared_ptr<Queue> ThreadQueue(); // the calling thread's queue, or null
void SetError(ULONG code);            // the calling thread's last error
ULONG TakeError();                    // and WinGetLastError's answer, cleared
MRESULT CallProc(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how = Delivery::Sent);
void ObserveMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how);

// Geometry.
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
// The window's bottom-left in its top-level (window pels; the store holds `scale` times as
// many), and on the desktop.
POINTL StoreOrigin(const Window* w);
POINTL DesktopOrigin(const Window* w);
RECTL WindowRect(const Window* w); // (0, 0, cx, cy)
bool Visible(const Window* w);     // shown with all its ancestors

// Painting (paint.cpp).
void InvalidateWindow(Window* w, const RectList& area, bool children);
RectList VisibleRegion(Window* w); // window coordinates
void MarkDirty(Window* top, const RECTL& storeRect);
void PresentAll();
void PresentWhole(Window* top);
void ResizeStore(Window* w);
void SizeStore(display::Surface& store, const Window* w); // blank, for the window's size
bool FindPaint(Queue& q, HWND& hwnd);
// Hands an invalidation to the window's owner (false for an invalid handle), or carries out
// those handed to this queue.
bool HandInvalidation(ForeignInvalidation inv);
void RunForeignInvalidations(Queue& q);
void DropHandlePaints(Window* w);

// Posting (queue.cpp). PostInput stamps the pointer's desktop position, which the
// procedure reads back with DispatchedPointer() while the message is dispatched.
bool PostTo(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Wakes the queue's thread, inside the driver's wait if it sleeps there; with the lock held.
void WakeLocked(Queue& q);
// Makes the driver's wait return; safe from any thread, without the lock (init.cpp).
void WakeDriver();
bool PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, POINTL desktop);
POINTL DispatchedPointer();

// Input (input.cpp).
void HandleDriverEvent(const display::Event& ev);
bool PollDriver(int timeoutMs); // reads and handles one host event; false when none came

// Frames, title bars, menus (frame.cpp, titlebar.cpp, menu.cpp).
void RegisterPredefinedClasses();
MRESULT EXPENTRY FrameWndProc(HWND, ULONG, MPARAM, MPARAM);
void NotifyMoved(Window* w); // WM_MOVE to CS_MOVENOTIFY windows of the subtree
// The screen changed: every top-level window goes to its chosen place, or as near as it can be
// seen whole (placement.cpp).
void FollowScreen();
void OpenSystemMenu(HWND frame);
// A frame's own controls (title bar, system menu, close button) stay above whatever else the
// frame holds, in stacking, painting and pointer input; the rest lies inside the border.
bool IsFrame(const Window* w);
bool IsFrameControl(const Window* parent, const Window* child);
RECTL FrameInside(const Window* frame); // the frame's rectangle less its border
// Moves the frame controls to the top of a frame's children; call with G().lock held.
void KeepFrameControlsOnTop(Window* parent);

// Focus, activation and modality (activation.cpp). The program's activations are told to the
// host; those that come from the host (`askHost` false) are not told back.
void ActivateTopLevel(Window* top, bool askHost = true);
void HostFocusIn(Window* top);  // the host gave the top level the keyboard
void HostFocusOut(Window* top); // the host gave its keyboard to another program
// A disabled window was clicked or activated: the box whose modality disabled it comes to the
// front instead.
void BringModalBoxForward(Window* disabled);
// Focus, activation and capture leave a window that is hidden or destroyed; a top level that
// was active hands the activation to its owner, else to the one active before it.
void ForgetWindow(HWND hwnd, bool destroyed);
void RaiseInStack(Window* w, HWND behind); // z-order among siblings (position.cpp)

// The host's view of top-level windows (hostwindow.cpp).
display::TopLevelInfo HostInfo(const Window* w);
void UpdateTaskList(); // after a top-level frame came, went or changed owner
display::WindowId HostWindow(const Window* w);

// Help requests (defproc.cpp).
using HelpHook = MRESULT (*)(HWND hwnd, MPARAM mp1, MPARAM mp2);
HelpHook CurrentHelpHook();

uint32_t NowMs();

} // namespace os2::pm
