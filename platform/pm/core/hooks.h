// What the rest of the layer may ask of the window manager beyond the flat API: the help hook
// that WinDefWindowProc calls for WM_HELP, the frame's own procedure (dialogs are frames and
// pass on what they do not handle), the display driver, and the controls that tests use.
#pragma once

#include "display/driver.h"
#include "os2.h"

#include <string>

namespace os2::pm {

// WM_HELP reaching WinDefWindowProc goes to the hook; without one it goes to the owner.
using HelpHook = MRESULT (*)(HWND hwnd, MPARAM mp1, MPARAM mp2);
void SetHelpHook(HelpHook hook);

// The procedure of WC_FRAME windows.
MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The driver of the running display, null before WinInitialize.
display::Driver* CurrentDriver();

// Program name used as the host's window class (WM_CLASS).
void SetProgramName(const std::string& name);

// ---- Controls for tests ----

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
