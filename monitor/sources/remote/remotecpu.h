// The CPU/Swap feeder of an instance that watches another host (remotehost.h).
#pragma once

#include <os2.h>

// Argument: the CPU/Swap chart's client window.
void APIENTRY RemoteCpuThread(uintptr_t client);
