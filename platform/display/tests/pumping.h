// Waiting in tests of a display driver: its events are pumped while the test waits, as the
// window manager's thread would pump them.
#pragma once

#include "display/driver.h"

#include <chrono>

namespace os2::display::testing {

// Pumps the driver until `done` holds, at most `ms` milliseconds.
template <typename Done> bool Eventually(Driver& d, Done done, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Event e;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        d.WaitEvent(e, 10);
    }
    return true;
}

// Waits for the next event of a kind, at most `ms` milliseconds.
inline bool NextOfKind(Driver& d, EventKind kind, Event& e, int ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        if (d.WaitEvent(e, 50) && e.kind == kind)
            return true;
    return false;
}

} // namespace os2::display::testing
