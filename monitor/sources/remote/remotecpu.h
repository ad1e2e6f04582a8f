// The CPU/Swap feeder of an instance that watches another host (remotehost.h).
#pragma once

#include "feeders.h"

void RemoteCpuThread(HWND client, const ChartKind& kind);
