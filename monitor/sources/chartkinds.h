// What the monitor knows of a chart kind, in one record: its window, its scale, its feeder and
// the feeder's flags. A kind's start opens the chart's frame and starts its feeder on the
// client (non-zero on success); its stop returns once the feeder has ended.
#pragma once

#include "feeders.h"
#include "format.h"

#include <os2.h>

typedef struct _ChartScale {
    LONG fixed = 0; // CHM_SCALE's first parameter: a fixed scale, or 0 for an automatic one
    LONG step = 0;  // the automatic scale's rounding; neither set: the kind posts no CHM_SCALE
} ChartScale;

// Whether a kind's figures can be read; asked on the main thread before its frame opens.
typedef BOOL (*FiguresUsable)();

struct ChartKind {
    PCSZ title = nullptr;                 // frame title, also the key of the chart's saved position
    USHORT frameId = 0;                   // frame id, also its help panel
    ChartScale scale = {};                // the CHM_SCALE its feeder posts first
    ULONG stackSize = 0;                  // of the feeder thread
    FiguresUsable usable = nullptr;       // tried before the frame opens
    ChartFeeder feeder = nullptr;         // samples this machine
    ChartFeeder hostFeeder = nullptr;     // samples a watched host; null: feeder does both
    ReadoutForm upperForm = READOUT_SIZE; // how the read-outs write their figures
    ReadoutForm lowerForm = READOUT_SIZE;
    // Written by the feeder and its stop while the table around them stays constant.
    mutable FeederFlags flags = {};
};

// The whole protocol around a feeder's period: running, the kind's scale, then period() and a
// sleep until a stop is asked for, then the end.
template <typename Period> void FeedEveryPeriod(HWND client, const ChartKind& kind, Period period) {
    kind.flags.running = 1;
    PostScale(client, kind);
    do {
        period();
        DosSleep(FeederPeriodMs);
    } while (kind.flags.stopRequested == 0);
    EndFeeder(&kind.flags, client);
}

ULONG StartChartKind(HAB hab, const ChartKind& kind);
void StopChartKind(const ChartKind& kind);

// Whether the figures of the kinds can be read. A watched host's figures are requests over the
// network, which the main thread never waits for: there they only set the access up.
BOOL HostFiguresReady();
BOOL IPUsable();
BOOL TCPUsable();
BOOL CpuStatUsable();
BOOL DiskStatsUsable();
