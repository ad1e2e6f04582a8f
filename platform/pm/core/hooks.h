// What the rest of the layer may ask of the window manager beyond the flat API: the help hook
// that WinDefWindowProc calls for WM_HELP, the register of running programs that hears of the
// program's first queue, the frame's own procedure (dialogs are frames and
// pass on what they do not handle), the display driver, and the controls that tests use.
#pragma once

#include "display/driver.h"
#include "os2.h"

#include <memory>
#include <string>

namespace os2::pm {

// What a window of the layer's own classes keeps beyond its window words (a menu's items, a
// dialog's controls): it lives in the window's record, so it goes with the window. Found from
// the window on the window's own thread; null on other threads and for other windows.
struct WindowData {
    virtual ~WindowData() = default;
};
WindowData* DataOf(HWND hwnd);
template <class T> T* DataOf(HWND hwnd) {
    return dynamic_cast<T*>(DataOf(hwnd));
}
// Gives the window its data (replacing any it had); false for a window of another thread.
bool SetData(HWND hwnd, std::unique_ptr<WindowData> data);
// Fresh data for the window; null for a window of another thread.
template <class T> T* MakeData(HWND hwnd) {
    auto data = std::make_unique<T>();
    T* made = data.get();
    return SetData(hwnd, std::move(data)) ? made : nullptr;
}

// WM_HELP reaching WinDefWindowProc goes to the hook; without one it goes to the owner.
using HelpHook = MRESULT (*)(HWND hwnd, MPARAM mp1, MPARAM mp2);
void SetHelpHook(HelpHook hook);
// The help instance a window is associated with, kept with the window; 0 for none. Changed on
// the window's thread only.
bool AssociateHelp(HWND hwnd, HWND instance);
HWND AssociatedHelp(HWND hwnd);

// The program's first message queue makes it one of the system's running programs: `enter`
// hears of that queue (a shutdown of the system quits the program through it), `leave` of its
// end. Set before any queue exists; without it a queue is only a queue.
struct RunningProgramHook {
    void (*enter)(HMQ hmq);
    void (*leave)();
};
void SetRunningProgramHook(RunningProgramHook hook);

// The procedure of WC_FRAME windows.
MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The driver of the running display, null before WinInitialize.
display::Driver* CurrentDriver();

// Modality. A modal loop runs for `box` between the two calls: captures end when it begins,
// the host hears that the box holds its program, and a click on or host activation of a window
// the loop disabled brings the box forward. Once the loop has enabled those windows again,
// EndModal gives the activation back to the box's owner, else to the window active before it.
void BeginModal(HWND box);
void EndModal(HWND box);
// A window that no modal loop disables (the help window: it is read while a box waits).
void SetModalityExempt(HWND hwnd);
bool IsModalityExempt(HWND hwnd);

// Where a top-level window belongs: where the program (WinSetWindowPos) or the user (a drag, a
// move through the host) last put it. The host's own placements and the screen's limits leave it
// as it is. False for other windows.
bool ChosenPosition(HWND hwnd, POINTL& at);
// The top-level window belongs at `at` from now on, and is shown there or, where that leaves
// part of it out of sight, as near as shows it whole.
bool PlaceTopLevel(HWND hwnd, POINTL at);
// The monitor that the window's top level is on (desktop coordinates).
RECTL MonitorOfWindow(HWND hwnd);

// The display's window of a top-level window, 0 if it has none.
display::WindowId DriverWindowOf(HWND hwnd);

// ---- Controls for tests ----

// How a procedure came to hear of a message: sent (by WinSendMsg, or by the window manager
// itself), posted and dispatched from a queue, or passed on by a procedure to WinDefWindowProc.
enum class Delivery { Sent, Posted, Default };
// Hears of every call of a window procedure, before it runs and on the thread that makes it,
// and of every message that reaches WinDefWindowProc. Null stops it.
using MessageObserver = void (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how);
void SetMessageObserver(MessageObserver observer);

// The next WinInitialize uses the headless driver with this screen (logical pels) and scale.
void UseHeadlessDisplay(int width, int height, int scale = 1);
// Later WinStartTimer calls fail (return 0) while set.
void SetTimerFailure(bool fail);
// Dispatches the calling thread's messages until nothing is left to do but wait (no posted
// message, nothing to paint, no timer due) and presents; false when `limitMs` passed first.
// A WM_QUIT met on the way is kept and makes QuitSeen() true.
bool PumpUntilIdle(int limitMs);
// Dispatches for `ms` milliseconds (timers fire meanwhile).
void PumpFor(int ms);
bool QuitSeen();
void ClearQuit();
// The top-level store that holds the window, and the window's origin in it. Both are in
// device pels: at a display scale N, window pel (x, y) is the N x N block from
// (originX + N x, originY + N y).
const display::Surface* WindowStore(HWND hwnd, int& originX, int& originY);

} // namespace os2::pm
