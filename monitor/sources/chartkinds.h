// Start and stop routines of the five chart kinds, as the window table calls them.
// A start opens the chart and starts its feeder (non-zero on success); a stop returns once
// the feeder has ended.
#pragma once

#include <os2.h>

ULONG StartCpuSwapWindow(HAB hab);
void StopCpuSwapWindow(HAB hab);
ULONG StartMemorySwapWindow(HAB hab);
void StopMemorySwapWindow(HAB hab);
ULONG StartIPPktsWindow(HAB hab);
void StopIPPktsWindow(HAB hab);
ULONG StartIPThruWindow(HAB hab);
void StopIPThruWindow(HAB hab);
ULONG StartTcpGvBWindow(HAB hab);
void StopTcpGvBWindow(HAB hab);
