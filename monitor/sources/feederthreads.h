// Feeder threads of the chart kinds. Each takes its chart's client window, follows the feeder
// protocol of feeders.h on its kind's flags, and only ever posts the chart messages.
#pragma once

#include <os2.h>

#include "idlemeter.h" // TimerThread feeds CPU/Swap

void APIENTRY MemoryThread(uintptr_t client);
void APIENTRY IPPktsThread(uintptr_t client);
void APIENTRY IPThruThread(uintptr_t client);
void APIENTRY TcpGvBThread(uintptr_t client);
