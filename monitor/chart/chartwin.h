// ChartClass, the client window of every chart: its window procedure and the pieces of it
// that live in their own files (drawing, the menu and statistics, the read-out layout).
#pragma once

#include "chartdata.h"

#include <os2.h>

#define CHART_CLASS "ChartClass"

// System-menu commands of a chart.
#define IDM_CHART_PROPERTIES 1001
#define IDM_CHART_HELP 1002
#define IDM_CHART_ABOUT 1003

MRESULT EXPENTRY ChartWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Puts the upper read-out at the client's top-left corner and the lower one below it.
void PlaceChartReadouts(HWND client);

// chartdraw.cpp
void DrawNewChartBar(HWND hwnd, const ChartData* data, int64_t value, ULONG colour);
void PaintChart(HWND hwnd, const ChartData* data);

// chartmenu.cpp
// The program's windows that a chart's menu opens, each anew every time: the settings dialog
// (Properties, or a double click with button 2) and the about window (About). The program
// sets them before its first chart opens; until then those commands do nothing.
typedef struct _ChartMenuWindows {
    HWND (*openSettings)(void);
    HWND (*openAbout)(void);
} ChartMenuWindows;
void SetChartMenuWindows(ChartMenuWindows windows);
void AddChartMenuItems(HWND frame);
void ShowChartStatistics(HWND hwnd, const ChartData* data);
void DisplayChartHelp(HWND hwnd);
// Menu commands, double clicks and help-manager messages; any other message is ignored.
void ChartMenuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChartData* data);
