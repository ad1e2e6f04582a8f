// The window manager under a test's control. A test is the user and the screen: it runs on the
// headless display, puts mouse and keyboard input in at desktop coordinates (bottom-left origin),
// pumps the message loop with a limit that fails a hang, and reads what windows show.
//
//   class MyTest : public os2::testing::PmTest {};
//   TEST_F(MyTest, X) { HWND f = ...; Click(40, 700); ASSERT_TRUE(PumpUntilIdle()); ... }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/headless/headless_driver.h"
#include "os2.h"
#include "system_fixture.h"

namespace os2::testing {

// Choose the headless display (its screen size in logical pels, and its scale) for the next
// WinInitialize.
void UseHeadless(int width = 1024, int height = 768, int scale = 1);
display::HeadlessDriver* Headless();

// Input at desktop coordinates; it arrives through the display like the user's.
// Buttons: 1 left, 2 right, 3 middle. Each call leaves a little time between clicks.
void MouseMove(int x, int y);
void MouseDown(int x, int y, int button = 1);
void MouseUp(int x, int y, int button = 1);
void Click(int x, int y, int button = 1);
void DoubleClick(int x, int y, int button = 1);
// A drag with the button held, in a few steps.
void Drag(int fromX, int fromY, int toX, int toY, int button = 1);
// Keys: a VK_ code and/or a character, with display::ModShift/ModCtrl/ModAlt. They arrive in
// the host window that has the keyboard (a shown menu, else the window last activated), as on
// a real display.
void KeyDown(unsigned vk, uint32_t ch = 0, unsigned modifiers = 0);
void KeyUp(unsigned vk, uint32_t ch = 0, unsigned modifiers = 0);
void PressKey(unsigned vk, uint32_t ch = 0, unsigned modifiers = 0);
void TypeChar(char ch, unsigned modifiers = 0);

// The user activates a top-level window through the host (a window manager, another
// program): it takes the keyboard and the program hears of it. 0 activates another program.
void HostActivate(HWND frame);
// The user closes a host window (a top-level window's, see DriverWindow) through the host:
// its close button, a window manager's menu.
void HostClose(display::WindowId window);
// The display's window of a top-level window, 0 if it has none.
display::WindowId DriverWindow(HWND frame);

// Dispatches until nothing is left but waiting; false when `limitMs` passed first (a hang).
bool PumpUntilIdle(int limitMs = 5000);
// Dispatches for a time; timers fire meanwhile.
void PumpFor(int ms);
// A WM_QUIT met while pumping.
bool QuitSeen();
void ClearQuit();

// What the window shows: its part of its top-level window's store (0x00RRGGBB, window
// coordinates, row 0 at the bottom). At a display scale N the pel is an N x N block of device
// pels: WindowPixel reads its bottom-left one, WindowDevicePixel any device pel of the window.
uint32_t WindowPixel(HWND hwnd, int x, int y);
uint32_t WindowDevicePixel(HWND hwnd, int x, int y);
// Number of pixels of the colour inside the window rectangle (whole window when null).
int CountPixels(HWND hwnd, uint32_t rgb, const RECTL* rect = nullptr);
// The desktop as the user sees it, saved as a PNG file; false when it cannot be written.
bool SaveDesktopPng(const std::string& path);

// Bells of the display (WinAlarm), as the headless driver recorded them.
struct Tone {
    unsigned frequencyHz = 0, durationMs = 0;
};
std::vector<Tone> Bells();
void ClearBells();

// WinStartTimer fails (returns 0) while set.
void FailTimers(bool fail);

// A test with a fresh system root, the headless display, an anchor block and a message queue.
class PmTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    TempSystemRoot system;
    int scale = 1; // of the headless display; a fixture may set it before SetUp
    HAB hab = 0;
    HMQ hmq = 0;
};

} // namespace os2::testing
