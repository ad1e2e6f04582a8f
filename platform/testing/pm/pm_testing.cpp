// Test control of the window manager over the headless display.
#include "pm_testing.h"

#include "pm/core/hooks.h"
#include "testing/pixels/pixels.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace os2::testing {

namespace {

// Plays the user at the headless display: builds mouse, key and close events, stamps the mouse and
// key events with simulated time and posts them to the driver, while pumping, quit and timer
// control go straight to the window manager. Posting does not dispatch, so a test pumps before it
// looks at what its input did. This clock is shared by all tests in the process and is not reset
// between them; it moves only when an event is stamped, never with real time.
uint32_t clockMs = 100000;

// Input time advances by the step; clicks one double-click time apart never pair up.
uint32_t Stamp(uint32_t step) {
    clockMs += step;
    return clockMs;
}

void Post(display::Event ev) {
    display::HeadlessDriver* d = Headless();
    if (!d) {
        ADD_FAILURE() << "input without the headless display";
        return;
    }
    // The target is chosen now, not when the event is dispatched. If earlier input is to open,
    // move or close a window, pump before posting input meant for the result.
    if (!ev.window) {
        bool key = ev.kind == display::EventKind::KeyDown || ev.kind == display::EventKind::KeyUp;
        ev.window = key ? d->KeyboardWindow() : d->WindowAt(ev.x, ev.y);
    }
    d->PostEvent(ev);
}

display::Event Mouse(display::EventKind kind, int x, int y, int button, uint32_t step) {
    display::Event ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.timeMs = Stamp(step);
    return ev;
}

display::Event Key(display::EventKind kind, unsigned vk, uint32_t ch, unsigned modifiers) {
    display::Event ev;
    ev.kind = kind;
    ev.key = vk;
    ev.ch = ch;
    ev.modifiers = modifiers;
    ev.timeMs = Stamp(10);
    return ev;
}

} // namespace

void UseHeadless(int width, int height, int scale) {
    pm::UseHeadlessDisplay(width, height, scale);
}

display::HeadlessDriver* Headless() {
    return display::AsHeadless(pm::CurrentDriver());
}

void MouseMove(int x, int y) {
    Post(Mouse(display::EventKind::Motion, x, y, 0, 10));
}

void MouseDown(int x, int y, int button) {
    // Far enough from any earlier click that this one starts afresh.
    Post(Mouse(display::EventKind::ButtonDown, x, y, button, 2000));
}

void MouseUp(int x, int y, int button) {
    Post(Mouse(display::EventKind::ButtonUp, x, y, button, 50));
}

void Click(int x, int y, int button) {
    MouseDown(x, y, button);
    MouseUp(x, y, button);
}

// The second press comes 150 ms after the first: presses at 102000 and 102150, releases at 102050
// and 102200, if the clock stood at 100000. That gap has to stay within the double-click time.
void DoubleClick(int x, int y, int button) {
    Click(x, y, button);
    Post(Mouse(display::EventKind::ButtonDown, x, y, button, 100));
    MouseUp(x, y, button);
}

void Drag(int fromX, int fromY, int toX, int toY, int button) {
    MouseDown(fromX, fromY, button);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the steps even and ends exactly on the target: from 10
        // to 20 the points are 12, 15, 17 and 20.
        display::Event ev = Mouse(display::EventKind::Motion, fromX + (toX - fromX) * i / steps,
                                  fromY + (toY - fromY) * i / steps, 0, 20);
        Post(ev);
    }
    MouseUp(toX, toY, button);
}

void HostActivate(HWND frame) {
    display::HeadlessDriver* d = Headless();
    if (!d) {
        ADD_FAILURE() << "activation without the headless display";
        return;
    }
    d->HostActivate(frame ? DriverWindow(frame) : 0);
}

void HostClose(display::WindowId window) {
    // Without this check a zero window would make Post pick whatever window lies at the event's
    // default point and close that one.
    if (!window) {
        ADD_FAILURE() << "no host window to close";
        return;
    }
    display::Event ev;
    ev.kind = display::EventKind::CloseRequest;
    ev.window = window;
    Post(ev);
}

display::WindowId DriverWindow(HWND frame) {
    return pm::DriverWindowOf(frame);
}

void KeyDown(unsigned vk, uint32_t ch, unsigned modifiers) {
    Post(Key(display::EventKind::KeyDown, vk, ch, modifiers));
}

void KeyUp(unsigned vk, uint32_t ch, unsigned modifiers) {
    Post(Key(display::EventKind::KeyUp, vk, ch, modifiers));
}

void PressKey(unsigned vk, uint32_t ch, unsigned modifiers) {
    KeyDown(vk, ch, modifiers);
    KeyUp(vk, ch, modifiers);
}

void TypeChar(char ch, unsigned modifiers) {
    // Only the space gets a virtual key; other characters travel with key 0. The cast stops a char
    // above 127 from being sign-extended: 0xE9 stays 0xE9 and does not become 0xFFFFFFE9.
    PressKey(ch == ' ' ? VK_SPACE : 0, static_cast<unsigned char>(ch), modifiers);
}

bool PumpUntilIdle(int limitMs) {
    return pm::PumpUntilIdle(limitMs);
}
void PumpFor(int ms) {
    pm::PumpFor(ms);
}
bool QuitSeen() {
    return pm::QuitSeen();
}
void ClearQuit() {
    pm::ClearQuit();
}

uint32_t WindowPixel(HWND hwnd, int x, int y) {
    // At scale 2 the pel (3, 4) is read at device pel (6, 8), the bottom-left of its block.
    // Without a driver the scale counts as 1.
    const int n = pm::CurrentDriver() ? pm::CurrentDriver()->Scale() : 1;
    return WindowDevicePixel(hwnd, x * n, y * n);
}

uint32_t WindowDevicePixel(HWND hwnd, int x, int y) {
    int ox = 0, oy = 0;
    // The store belongs to the top-level window; ox and oy give this window's place in it, in
    // device pels.
    const display::Surface* s = pm::WindowStore(hwnd, ox, oy);
    if (!s || x + ox < 0 || y + oy < 0 || x + ox >= s->width || y + oy >= s->height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the window";
        // Not a possible 0x00RRGGBB colour, so CountPixels does not count such a pel as a match.
        return 0xFFFFFFFF;
    }
    return s->At(x + ox, y + oy);
}

int CountPixels(HWND hwnd, uint32_t rgb, const RECTL* rect) {
    RECTL r;
    if (rect)
        r = *rect;
    else
        WinQueryWindowRect(hwnd, &r);
    int n = 0;
    // The right and top edges are left out, as in PM rectangles: 0, 0, 10, 5 covers 50 pels. A pel
    // outside the store adds a test failure of its own.
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        for (LONG x = r.xLeft; x < r.xRight; ++x)
            n += WindowPixel(hwnd, x, y) == rgb;
    return n;
}

bool SaveDesktopPng(const std::string& path) {
    display::HeadlessDriver* d = Headless();
    std::string error;
    // Three arguments select the function that writes a given driver's desktop. Without a headless
    // display the error text stays empty.
    if (d && SaveDesktopPng(*d, path, error))
        return true;
    ADD_FAILURE() << "cannot save " << path << ": " << error;
    return false;
}

std::vector<Tone> Bells() {
    std::vector<Tone> out;
    if (display::HeadlessDriver* d = Headless())
        for (const auto& b : d->Bells())
            out.push_back(Tone{b.frequencyHz, b.durationMs});
    return out;
}

void ClearBells() {
    if (display::HeadlessDriver* d = Headless())
        d->ClearBells();
}

void FailTimers(bool fail) {
    pm::SetTimerFailure(fail);
}

void PmTest::SetUp() {
    // Must come before WinInitialize, which takes up the display chosen here. The timer failure
    // and the quit flag outlive a single test, so both are cleared before the new one starts.
    UseHeadless(1024, 768, scale);
    FailTimers(false);
    ClearQuit();
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
}

void PmTest::TearDown() {
    FailTimers(false);
    // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so either handle may still be
    // 0. The queue goes before the anchor block it was created with.
    if (hmq)
        WinDestroyMsgQueue(hmq);
    if (hab)
        WinTerminate(hab);
}

} // namespace os2::testing
