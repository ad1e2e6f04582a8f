// Chart windows: a fixed-size frame with a ChartClass client, kept where the user left it.
#pragma once

#include <os2.h>

#include "readout.h"

// Application name of every profile entry of the monitor (switches and chart positions).
#define MONITOR_APP_NAME "Tavrelon"

// Creates a chart window on the calling (message-loop) thread; the client handle goes to
// *client. Fails only when no frame window could be created.
BOOL CreateChartFrame(HAB hab, PCSZ title, HWND* client, USHORT frameId);

// How the chart's two read-outs write their values; READOUT_SIZE unless set. On the thread
// that created the chart, before its feeder starts.
void SetChartReadoutForms(HWND client, ReadoutForm upper, ReadoutForm lower);

// Position store of a chart frame, keyed by its window text; problems are shown in boxes.
BOOL SaveChartPosition(HWND frame);
BOOL RestoreChartPosition(HWND frame);
