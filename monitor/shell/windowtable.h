// The monitor's six windows (the about window and the five charts), in the order they open at
// start-up, with the on/off switch of each in the user profile.
#pragma once

#include "chartframe.h" // MONITOR_APP_NAME

#include <os2.h>

typedef struct _MonitorWindowEntry {
    USHORT id;           // check box of the entry in the settings dialog
    PCSZ profileKey;     // switch key under MONITOR_APP_NAME
    ULONG (*start)(HAB); // opens the window and starts its feeder; non-zero on success
    void (*stop)(HAB);   // returns once the feeder has ended
} MonitorWindowEntry;

extern const MonitorWindowEntry MonitorWindowTable[];
extern const ULONG MonitorWindowCount;

// The switch of an entry: 1 (on) when the key is missing or unreadable.
LONG ReadWindowSwitch(PCSZ profileKey);
// Writes "1" or "0"; a failed write sounds a tone and is otherwise ignored.
void WriteWindowSwitch(PCSZ profileKey, BOOL on);

// Starts every entry whose switch is on, in table order; returns how many started.
ULONG LaunchEnabledWindows(HAB hab);
// The same walk over any table (the program uses MonitorWindowTable).
ULONG LaunchWindows(HAB hab, const MonitorWindowEntry* table, ULONG count);
