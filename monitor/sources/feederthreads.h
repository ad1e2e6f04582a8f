// Feeder threads of the chart kinds, one a kind. Each follows the feeder protocol of
// feeders.h on its kind's flags and only ever posts the chart messages to its client.
#pragma once

#include "feeders.h"
#include "idlemeter.h"
#include "kernel/diskio.h"

#include "remote/remotecpu.h" // RemoteCpuThread, CPU/Swap of a watched host
#include <string>             // TimerThread feeds CPU/Swap

void MemoryThread(HWND client, const ChartKind& kind);
void IPPktsThread(HWND client, const ChartKind& kind);
void IPThruThread(HWND client, const ChartKind& kind);
void TcpGvBThread(HWND client, const ChartKind& kind);
void CpuAllThread(HWND client, const ChartKind& kind);
void DiskIOThread(HWND client, const ChartKind& kind);
void TempThread(HWND client, const ChartKind& kind);
// What the Disk I/O and Temp feeders post of a reading, for this machine and a watched host.
void PostDiskRates(HWND client, DiskBaseline* baseline, const DiskBytes& now);
void PostHottest(HWND client, LONG millidegrees, const std::string& name);

// The same three of a watched host, from its agent (remote/hostkinds.cpp).
void CpuAllHostThread(HWND client, const ChartKind& kind);
void DiskIOHostThread(HWND client, const ChartKind& kind);
void TempHostThread(HWND client, const ChartKind& kind);
