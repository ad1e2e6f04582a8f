// The system's one clock. DosSleep, DosGetDateTime, QSV_MS_COUNT and the window manager's
// timers and message times all read it. It is the host's clock, or, set by a test, a virtual
// one that stands still until stepped (hooks.h).
//
// On the virtual clock the thread that set it keeps the time: its own sleeps are time passing.
// A step moves from one sleeper's deadline to the next, and at each it waits until every thread
// woken there (and every thread started meanwhile) has gone back to sleep, yielded or ended, so
// that what those threads do in a period is done before the next period begins.
#pragma once

#include <chrono>
#include <functional>

namespace os2::dos {

using SteadyClock = std::chrono::steady_clock;
// The clock's resolution: sleeps on the host's clock end on its ticks.
using ClockTick = std::chrono::duration<long long, std::centi>;

// Monotonic time, never set back.
SteadyClock::time_point ClockNow();
// The date and time the system shows.
std::chrono::system_clock::time_point DateTimeNow();

// DosSleep: a wait on the clock of at least `duration`, to the next tick; 0 only yields.
void SleepOnClock(std::chrono::milliseconds duration);

// True while the virtual clock runs and the calling thread keeps it.
bool KeepsVirtualTime();
// The keeper lets `duration` pass, as DosSleep on its thread does; false when a woken thread
// did not go back to sleep within the safety limit (the step went on regardless).
bool AdvanceClock(std::chrono::milliseconds duration);

// Called, outside the clock's lock, whenever the virtual clock moves or stops: waits that are
// not sleeps (message queues waiting for their next timer) look at the time again.
void SetClockStepListener(std::function<void()> listener);

// A thread the layer starts counts as running until it first sleeps or ends.
void EnlistStartedThread();

} // namespace os2::dos
