// The feeder control protocol that every chart kind follows. One FeederFlags pair per chart
// kind: the feeder sets running as its first act and clears it as its last; the stop routine
// sets stopRequested and waits; the feeder tests it after each sleep.
#pragma once

#include <atomic>
#include <os2.h>

typedef struct _FeederFlags {
    std::atomic<ULONG> running{0};
    std::atomic<ULONG> stopRequested{0};
} FeederFlags;

extern FeederFlags CpuSwapFlags;
extern FeederFlags MemorySwapFlags;
extern FeederFlags IPPktsFlags;
extern FeederFlags IPThruFlags;
extern FeederFlags TcpGvBFlags;

// Starts a chart kind's feeder thread on its client. running is set before the thread starts,
// so a stop that follows at once still finds the feeder and waits for it.
void StartFeeder(FeederFlags* flags, PFNTHREAD feeder, HWND client, ULONG stackSize);

// Returns at once when the kind is not running; otherwise asks its feeder to stop and returns
// once it has ended (polling every 500 ms).
void StopFeeder(FeederFlags* flags);

// The feeder's last acts: CHM_ENDED to its chart, then stopRequested and running cleared.
void EndFeeder(FeederFlags* flags, HWND client);
