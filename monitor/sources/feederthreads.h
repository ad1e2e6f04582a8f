// Feeder threads of the chart kinds, one a kind. Each follows the feeder protocol of
// feeders.h on its kind's flags and only ever posts the chart messages to its client.
#pragma once

#include "feeders.h"
#include "idlemeter.h"        // TimerThread feeds CPU/Swap
#include "remote/remotecpu.h" // RemoteCpuThread, CPU/Swap of a watched host

void MemoryThread(HWND client, const ChartKind& kind);
void IPPktsThread(HWND client, const ChartKind& kind);
void IPThruThread(HWND client, const ChartKind& kind);
void TcpGvBThread(HWND client, const ChartKind& kind);
void CpuAllThread(HWND client, const ChartKind& kind);
void DiskIOThread(HWND client, const ChartKind& kind);
void TempThread(HWND client, const ChartKind& kind);
// The same three of a watched host, from its agent (remote/hostkinds.cpp).
void CpuAllHostThread(HWND client, const ChartKind& kind);
void DiskIOHostThread(HWND client, const ChartKind& kind);
void TempHostThread(HWND client, const ChartKind& kind);
