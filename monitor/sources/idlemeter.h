// The CPU meter's two threads. IdleThread, at the lowest priority, counts its own turns on the
// processor; TimerThread, at the highest, takes the count every 2000 ms and feeds the CPU/Swap
// chart. Both are bound to one processor, the first the process may use that no other meter on
// the machine counts on: the meter measures that processor, since an idle-time thread free to
// move would nearly always find an idle one, and one that shares reads the other's turns as load.
#pragma once

#include "feeders.h"

#include <os2.h>

// Argument: the address of the idle count (a std::atomic<ULONGLONG>).
void APIENTRY IdleThread(uintptr_t count);
// The CPU/Swap feeder.
void TimerThread(HWND client, const ChartKind& kind);
