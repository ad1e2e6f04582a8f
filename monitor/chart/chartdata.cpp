// Sample intake, scaling and statistics of a chart, apart from any window so that the rules
// can be followed one sample at a time.
#include "chartdata.h"

#include "format.h"

#include <cstdio>
#include <cstring>
#include <limits>

void InitChartData(ChartData* data) {
    std::memset(data, 0, sizeof *data);
    data->lastColour = CLR_NEUTRAL;
    data->background = CLR_BACKGROUND;
    data->flashCountdown = -1;
    data->scale = 1;
    data->step = 10;
    data->maximumEver = 1;
}

int64_t RoundUpScale(int64_t value, int64_t step) {
    if (step < 1)
        step = 1;
    if (value <= 0)
        return 1;
    int64_t units = value / step + (value % step != 0 ? 1 : 0);
    // A scale that would not fit stays at the value itself: still above every sample.
    if (units > std::numeric_limits<int64_t>::max() / step)
        return value;
    return units * step;
}

ChartUpdate ChartTakeSample(ChartData* data, int64_t value, ULONG colour) {
    bool wasShowing = data->hasData != 0;
    data->lastColour = colour;
    data->hasData = 1;

    bool rescaled = false;
    ULONG newBackground = CLR_BACKGROUND;
    // A fixed scale still grows: samples never clip.
    if (value > data->scale) {
        rescaled = true;
        newBackground = CLR_BLUE;
        data->scale = RoundUpScale(value, data->step);
    }
    if (value > data->maximumEver)
        data->maximumEver = value;

    data->values[data->writePos] = value;
    data->colours[data->writePos] = colour;
    data->writePos = SHORT((data->writePos + 1) % CHART_HISTORY);

    if (!data->fixedScale && data->writePos % CHART_SHRINK_EVERY == 0) {
        int64_t largest = data->values[0];
        for (int64_t v : data->values)
            if (v > largest)
                largest = v;
        int64_t shrunk = RoundUpScale(largest, data->step);
        if (shrunk < data->scale) {
            rescaled = true;
            newBackground = CLR_CYAN;
            data->scale = shrunk;
        }
    }

    if (rescaled || !wasShowing) {
        data->background = newBackground;
        data->flashCountdown = CHART_SIGNAL_SAMPLES;
        return CHART_REPAINT_ALL;
    }
    if (data->flashCountdown != -1) {
        data->flashCountdown -= 1;
        if (data->flashCountdown == 0) {
            data->background = CLR_BACKGROUND;
            data->flashCountdown = -1;
            return CHART_REPAINT_ALL;
        }
    }
    return CHART_DRAW_NEW_BAR;
}

void ChartSetScale(ChartData* data, int64_t fixedScale, int64_t step) {
    if (fixedScale != 0) {
        data->fixedScale = 1;
        data->scale = fixedScale;
    }
    if (step != 0)
        data->step = step;
}

LONG ChartBarTop(int64_t value, LONG height, int64_t scale) {
    double top = double(value) * double(height - 2) / double(scale) + 1.0;
    // Bars far above a lowered scale are clipped by the window anyway.
    if (top > double(std::numeric_limits<LONG>::max() / 2))
        return std::numeric_limits<LONG>::max() / 2;
    if (top < double(std::numeric_limits<LONG>::min() / 2))
        return std::numeric_limits<LONG>::min() / 2;
    return LONG(top);
}

namespace {

// A figure below zero comes from a 32-bit counter that went back: it shows as the unsigned
// 32-bit number it is, as the read-outs show such a rate. Memory figures keep all their bits.
uint64_t StatisticsFigure(int64_t value) {
    return value < 0 ? uint64_t(uint32_t(value)) : uint64_t(value);
}

} // namespace

void ChartStatisticsText(const ChartData* data, char* text, size_t size) {
    int64_t minimum = data->values[0];
    int64_t maximum = data->values[0];
    __int128 sum = 0; // 120 samples of 63 bits never overflow this
    for (int64_t v : data->values) {
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
        sum += v;
    }
    int64_t average = int64_t((sum + (CHART_HISTORY - 1)) / CHART_HISTORY);

    char maximumEver[FORMAT_BUFFER_SIZE], scale[FORMAT_BUFFER_SIZE], min[FORMAT_BUFFER_SIZE],
        max[FORMAT_BUFFER_SIZE], avg[FORMAT_BUFFER_SIZE];
    FormatCount(maximumEver, StatisticsFigure(data->maximumEver), "");
    FormatCount(scale, StatisticsFigure(data->scale), "");
    FormatCount(min, StatisticsFigure(minimum), "");
    FormatCount(max, StatisticsFigure(maximum), "");
    FormatCount(avg, StatisticsFigure(average), "");
    std::snprintf(text, size,
                  "Maximum Ever %s\nWindow Scale %s\n\nCurrent Min %s\nCurrent Max %s\n"
                  "Current Avg %s\n",
                  maximumEver, scale, min, max, avg);
}
