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

struct ChartKind;

// A feeder thread's body: it samples the kind's source for the chart's client until its
// kind's flags ask it to stop.
typedef void (*ChartFeeder)(HWND client, const ChartKind& kind);

// A feeder samples its source about every this many milliseconds.
constexpr ULONG FeederPeriodMs = 2000;

// Starts a feeder thread on the chart's client, with the kind's stack. running is set before
// the thread starts, so a stop that follows at once still finds the feeder and waits for it.
void StartFeeder(const ChartKind& kind, ChartFeeder feeder, HWND client);

// Returns at once when the kind is not running; otherwise asks its feeder to stop and returns
// once it has ended (polling every 500 ms).
void StopFeeder(FeederFlags* flags);

// A feeder's first message: the kind's CHM_SCALE, where it has one.
void PostScale(HWND client, const ChartKind& kind);

// The feeder's last acts: CHM_ENDED to its chart, then stopRequested and running cleared.
void EndFeeder(FeederFlags* flags, HWND client);
