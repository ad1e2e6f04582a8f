// Start and end of the window manager: the display driver (headless for tests or when
// OS2_DISPLAY=headless[:WxH] asks for it, at the scale OS2_DISPLAY_SCALE gives; X11 otherwise),
// anchor blocks, system values and the alarm.
#include "hooks.h"
#include "wm.h"

#include "display/scale.h"
#include "dos/hooks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <shared_mutex>

namespace os2::pm {

namespace {

int headlessWidth = 0, headlessHeight = 0, headlessScale = 1;

// Start and end of the window manager take turns: the first start opens the display once, the
// last end closes it, whichever threads they come from.
std::mutex startLock;
HAB nextHab = 1;

bool HeadlessFromEnvironment(int& w, int& h) {
    const char* v = std::getenv("OS2_DISPLAY");
    if (!v || std::strncmp(v, "headless", 8) != 0)
        return false;
    w = 1024;
    h = 768;
    if (v[8] == ':') {
        int pw = 0, ph = 0;
        if (std::sscanf(v + 9, "%dx%d", &pw, &ph) == 2 && pw > 0 && ph > 0) {
            w = pw;
            h = ph;
        }
    }
    return true;
}

// The driver as other threads see it (test hooks, the bell, posters waking the display
// thread): published once it is complete.
std::atomic<display::Driver*> publishedDriver{nullptr};
// Held by a wake-up from outside the windows' lock, so that the driver outlives it.
std::mutex wakeLock;
// Held by a tone while it sounds, so that the driver outlives it too.
std::shared_mutex bellLock;

// DosBeep's tone on the display's bell. One that comes as the display closes waits silently.
void RingDisplayBell(ULONG frequency, ULONG duration) {
    std::shared_lock hold(bellLock);
    if (auto* driver = publishedDriver.load(std::memory_order_acquire))
        driver->Bell(frequency, duration);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(duration));
}

bool OpenDisplay() {
    int w = 0, h = 0, scale = 1;
    if (headlessWidth > 0) {
        w = headlessWidth;
        h = headlessHeight;
        scale = headlessScale;
    } else if (HeadlessFromEnvironment(w, h)) {
        scale = std::max(display::ScaleOverride(), 1);
    } else {
        std::string error;
        G().driver = display::CreateX11Driver(error);
        if (!G().driver) {
            std::fprintf(stderr, "%s: cannot open the display: %s\n", program_invocation_short_name,
                         error.empty() ? "no X server" : error.c_str());
            return false;
        }
        // The programs' tones sound on a real display; the headless one has no speaker.
        os2::dos::SetSpeaker(RingDisplayBell);
        return true;
    }
    G().driver = display::CreateHeadlessDriver(w, h, scale);
    return G().driver != nullptr;
}

} // namespace

void UseHeadlessDisplay(int width, int height, int scale) {
    headlessWidth = width;
    headlessHeight = height;
    headlessScale = scale;
}

display::Driver* CurrentDriver() {
    return publishedDriver.load(std::memory_order_acquire);
}

void WakeDriver() {
    std::lock_guard<std::mutex> guard(wakeLock);
    if (auto* driver = publishedDriver.load(std::memory_order_acquire))
        driver->Wake();
}

} // namespace os2::pm

using namespace os2::pm;
namespace display = os2::display;

HAB APIENTRY WinInitialize(ULONG) {
    std::lock_guard<std::mutex> start(startLock);
    if (!G().driver) {
        if (!OpenDisplay())
            return 0;
        G().scale = G().driver->Scale();
        publishedDriver.store(G().driver.get(), std::memory_order_release);
        G().displayThread = std::this_thread::get_id();
        G().connectionLost = false;
        RegisterPredefinedClasses();
    }
    ++G().initCount;
    return nextHab++;
}

BOOL APIENTRY WinTerminate(HAB) {
    std::lock_guard<std::mutex> start(startLock);
    if (G().initCount == 0)
        return FALSE;
    if (--G().initCount > 0)
        return TRUE;
    // The last user is gone: what is left goes without messages, and the next start opens
    // the display afresh.
    std::vector<std::unique_ptr<Window>> left;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        for (auto& [h, w] : G().windows)
            left.push_back(std::move(w));
        G().windows.clear();
        G().topLevels.clear();
        for (auto& [tid, q] : G().queues)
            q->timers.clear();
    }
    for (auto& w : left)
        if (w->top && w->top->driverId && G().driver)
            G().driver->DestroyTopLevel(w->top->driverId);
    G().desktop.focus = G().desktop.active = G().desktop.capture = 0;
    G().clicks.lastButton = 0;
    os2::dos::SetSpeaker(nullptr);
    {
        std::unique_lock bells(bellLock);
        std::lock_guard<std::mutex> guard(wakeLock);
        publishedDriver.store(nullptr, std::memory_order_release);
    }
    G().driver.reset();
    return G().connectionLost ? FALSE : TRUE;
}

ULONG APIENTRY WinGetLastError(HAB) {
    return TakeError();
}

LONG APIENTRY WinQuerySysValue(HWND, LONG iSysValue) {
    switch (iSysValue) {
    case SV_CXSCREEN:
        return G().driver ? G().driver->ScreenWidth() : 0;
    case SV_CYSCREEN:
        return G().driver ? G().driver->ScreenHeight() : 0;
    case SV_SWAPBUTTON:
        return FALSE;
    case SV_DBLCLKTIME:
        return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
        return 8;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER:
        return 4;
    case SV_ALARM:
        return TRUE;
    case SV_CURSORRATE:
        return 500;
    case SV_CXBORDER:
    case SV_CYBORDER:
        return 1;
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME:
        return 3;
    case SV_CYTITLEBAR:
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON:
    case SV_CYMENU:
        return 20;
    case SV_CXICON:
    case SV_CYICON:
    case SV_CXPOINTER:
    case SV_CYPOINTER:
        return 32;
    case SV_CMOUSEBUTTONS:
        return 3;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
        return 16;
    }
    return 0;
}

BOOL APIENTRY WinAlarm(HWND, ULONG rgfType) {
    if (!G().driver)
        return FALSE;
    switch (rgfType) {
    case WA_WARNING:
        G().driver->Bell(880, 80);
        return TRUE;
    case WA_NOTE:
        G().driver->Bell(660, 50);
        return TRUE;
    case WA_ERROR:
        G().driver->Bell(330, 120);
        return TRUE;
    }
    return FALSE;
}
