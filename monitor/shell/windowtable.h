// The monitor's windows (the about window and the chart kinds), in the order they open at
// start-up, with the on/off switch of each in the user profile. Each chart kind is one entry:
// a new kind is a record here, its feeder, its check box and its help panel.
#pragma once

#include "chartframe.h" // MONITOR_APP_NAME
#include "chartkinds.h"

#include <os2.h>

typedef struct _MonitorWindowEntry {
    USHORT id;              // check box of the entry in the settings dialog
    PCSZ profileKey;        // switch key under MONITOR_APP_NAME
    LONG missingSwitch = 1; // what a missing or unreadable switch reads
    // Opens the window and starts its feeder; non-zero on success.
    ULONG (*start)(HAB, const struct _MonitorWindowEntry&);
    // Returns once the feeder has ended.
    void (*stop)(HAB, const struct _MonitorWindowEntry&);
    ChartKind chart = {}; // none for the about entry
} MonitorWindowEntry;

extern const MonitorWindowEntry MonitorWindowTable[];
extern const ULONG MonitorWindowCount;

// The chart kind whose switch is profileKey; null for none.
const ChartKind* ChartKindOf(PCSZ profileKey);

// The switch of an entry: missing (1, on, for the first five) when the key is missing or
// unreadable.
LONG ReadWindowSwitch(PCSZ profileKey, LONG missing = 1);
// Writes "1" or "0"; a failed write sounds a tone and is otherwise ignored.
void WriteWindowSwitch(PCSZ profileKey, BOOL on);

// Starts every entry whose switch is on, in table order; returns how many started.
ULONG LaunchEnabledWindows(HAB hab);
// The same walk over any table (the program uses MonitorWindowTable).
ULONG LaunchWindows(HAB hab, const MonitorWindowEntry* table, ULONG count);
