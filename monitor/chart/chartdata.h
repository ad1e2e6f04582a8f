// The per-chart record of ChartClass and the pure rules over it: taking in a sample (ring,
// scale growth, the shrink check, the scale-change signal), the bar height of a sample, and
// the statistics text. The window procedure in chartwin.cpp acts on what these decide.
#pragma once

#include <cstdint>
#include <os2.h>

#define CHART_HISTORY 120     // samples kept, one chart column each
#define CHART_SHRINK_EVERY 15 // samples between automatic shrink checks
#define CHART_SIGNAL_SAMPLES 2

typedef struct _ChartData {
    BOOL hasData; // 0 until the first sample: the chart shows "LOST"
    PCSZ note;    // a word shown in place of the bars (CHM_NOTE), or null
    HWND upperReadout;
    HWND lowerReadout;
    ULONG lastColour;    // colour of the most recent sample; the read-outs use it
    ULONG background;    // CLR_BACKGROUND, or CLR_BLUE / CLR_CYAN while signalling
    LONG flashCountdown; // -1, or samples left until the background returns to normal
    BOOL fixedScale;     // set by a feeder: no automatic shrinking
    int64_t scale;       // the value that maps to the full chart height
    int64_t step;        // an automatic scale is rounded up to a multiple of this
    int64_t maximumEver;
    SHORT writePos; // slot of the next sample, which is also the oldest one
    int64_t values[CHART_HISTORY];
    ULONG colours[CHART_HISTORY];
} ChartData;

// What the window must do after a sample.
typedef enum _ChartUpdate {
    CHART_DRAW_NEW_BAR, // scroll by one column and draw the newest bar
    CHART_REPAINT_ALL   // invalidate the whole client
} ChartUpdate;

void InitChartData(ChartData* data);
int64_t RoundUpScale(int64_t value, int64_t step);
ChartUpdate ChartTakeSample(ChartData* data, int64_t value, ULONG colour);
void ChartSetScale(ChartData* data, int64_t fixedScale, int64_t step);

// Top row of the bar of a sample in a chart of the given client height; 1 means no bar.
LONG ChartBarTop(int64_t value, LONG height, int64_t scale);

// Slot shown in chart column k (0 = oldest, at the left).
inline int ChartSlotOfColumn(const ChartData* data, int k) {
    return (data->writePos + k) % CHART_HISTORY;
}

// The statistics box text over all 120 slots (never-written slots count as 0).
void ChartStatisticsText(const ChartData* data, char* text, size_t size);
