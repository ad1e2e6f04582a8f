// ChartNumberClass: the two number read-outs at a chart's left edge. Each shows one figure
// in the compact form of FormatSize, in the colour of the chart's latest sample.
#pragma once

#include <cstdint>
#include <os2.h>

#include "format.h"

#define CHART_NUMBER_CLASS "ChartNumberClass"

// mp1 value (unsigned, pointer-sized), mp2 colour index. Repaints only on a change.
#define RDM_SETVALUE (WM_USER)
// mp1 ReadoutForm. Sent once, on the main thread, before the first value.
#define RDM_SETFORM (WM_USER + 1)

typedef struct _ReadoutData {
    uint64_t value;
    ULONG colour; // CLR_BACKGROUND until a value arrives, so "0" is not seen
    ReadoutForm form;
} ReadoutData;

BOOL RegisterChartNumberClass(HAB hab);
MRESULT EXPENTRY ChartNumberWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
