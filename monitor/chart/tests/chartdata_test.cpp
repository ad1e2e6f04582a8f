// Sample intake of a chart: growth and its signal, the shrink check every 15 samples, fixed
// scales, bar heights and the statistics text.
#include "chartdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Chart {
    ChartData data;
    Chart() { InitChartData(&data); }
    ChartUpdate Sample(int64_t v, ULONG colour = CLR_NEUTRAL) {
        return ChartTakeSample(&data, v, colour);
    }
    std::string Statistics() const {
        char text[256];
        ChartStatisticsText(&data, text, sizeof text);
        return text;
    }
};

TEST(ChartData, StartsEmptyAtScaleOne) {
    Chart chart;
    EXPECT_EQ(chart.data.hasData, 0u);
    EXPECT_EQ(chart.data.lastColour, ULONG(CLR_NEUTRAL));
    EXPECT_EQ(chart.data.background, ULONG(CLR_BACKGROUND));
    EXPECT_EQ(chart.data.flashCountdown, -1);
    EXPECT_EQ(chart.data.scale, 1);
    EXPECT_EQ(chart.data.step, 10);
    EXPECT_EQ(chart.data.maximumEver, 1);
    EXPECT_EQ(chart.data.writePos, 0);
}

TEST(ChartData, GrowthSignalsBlueForTwoSamples) {
    Chart chart;
    EXPECT_EQ(chart.Sample(37), CHART_REPAINT_ALL);
    EXPECT_EQ(chart.data.scale, 40);
    EXPECT_EQ(chart.data.background, ULONG(CLR_BLUE));
    EXPECT_EQ(chart.data.maximumEver, 37);

    // The next sample still shows blue and is drawn as a new bar.
    EXPECT_EQ(chart.Sample(12), CHART_DRAW_NEW_BAR);
    EXPECT_EQ(chart.data.background, ULONG(CLR_BLUE));

    // The second one after the change ends the signal with a repaint.
    EXPECT_EQ(chart.Sample(12), CHART_REPAINT_ALL);
    EXPECT_EQ(chart.data.background, ULONG(CLR_BACKGROUND));
    EXPECT_EQ(chart.data.flashCountdown, -1);

    EXPECT_EQ(chart.Sample(12), CHART_DRAW_NEW_BAR);
    EXPECT_EQ(chart.data.scale, 40);
}

TEST(ChartData, FirstSampleRepaintsEvenWithoutGrowth) {
    Chart chart;
    ChartSetScale(&chart.data, 100, 0);
    EXPECT_EQ(chart.Sample(50, CLR_RED), CHART_REPAINT_ALL);
    EXPECT_EQ(chart.data.background, ULONG(CLR_BACKGROUND));
    EXPECT_EQ(chart.data.lastColour, ULONG(CLR_RED));
    EXPECT_EQ(chart.data.hasData, 1u);
}

TEST(ChartData, FixedScaleGrowsButNeverShrinks) {
    Chart chart;
    ChartSetScale(&chart.data, 100, 0);
    EXPECT_EQ(chart.data.fixedScale, 1u);
    EXPECT_EQ(chart.data.scale, 100);
    chart.Sample(250);
    EXPECT_EQ(chart.data.scale, 250);
    EXPECT_EQ(chart.data.background, ULONG(CLR_BLUE));
    for (int i = 0; i < 300; ++i)
        chart.Sample(3);
    EXPECT_EQ(chart.data.scale, 250);
}

TEST(ChartData, ScaleMessageWithZerosChangesNothing) {
    Chart chart;
    chart.Sample(37);
    ChartData before = chart.data;
    ChartSetScale(&chart.data, 0, 0);
    EXPECT_EQ(std::memcmp(&before, &chart.data, sizeof before), 0);
    ChartSetScale(&chart.data, 0, 4);
    EXPECT_EQ(chart.data.step, 4);
    EXPECT_EQ(chart.data.fixedScale, 0u);
    EXPECT_EQ(chart.data.scale, 40);
}

TEST(ChartData, ShrinksOnlyWhenWritePosReachesAMultipleOf15) {
    Chart chart;
    chart.Sample(500); // slot 0 holds the burst
    for (int n = 2; n <= 200; ++n) {
        int64_t before = chart.data.scale;
        ChartUpdate update = chart.Sample(23);
        if (n < 135) {
            // The burst is in the ring until sample 121; the next check after that is at 135.
            EXPECT_EQ(chart.data.scale, 500) << "sample " << n;
        } else if (n == 135) {
            EXPECT_EQ(chart.data.writePos, 15);
            EXPECT_EQ(chart.data.scale, 30);
            EXPECT_EQ(chart.data.background, ULONG(CLR_CYAN));
            EXPECT_EQ(update, CHART_REPAINT_ALL);
        } else {
            EXPECT_EQ(chart.data.scale, before);
        }
    }
}

TEST(ChartData, ScaleFallsOnlyAtChecks) {
    Chart chart;
    // A saw of bursts: every fall of the scale has to come at a check.
    for (int n = 0; n < 1000; ++n) {
        int64_t before = chart.data.scale;
        chart.Sample((n * 37) % 211 == 0 ? 900 + n : n % 17);
        if (chart.data.scale < before) {
            EXPECT_EQ(chart.data.writePos % 15, 0) << "sample " << n;
        }
    }
}

TEST(ChartData, AllZerosShrinkToOne) {
    Chart chart;
    chart.Sample(70);
    EXPECT_EQ(chart.data.scale, 70);
    for (int i = 0; i < 134; ++i)
        chart.Sample(0);
    EXPECT_EQ(chart.data.scale, 1);
}

TEST(ChartData, RingKeepsTheLast120Samples) {
    Chart chart;
    for (int i = 1; i <= 125; ++i)
        chart.Sample(i);
    EXPECT_EQ(chart.data.writePos, 5);
    EXPECT_EQ(chart.data.values[ChartSlotOfColumn(&chart.data, 0)], 6);     // oldest, left
    EXPECT_EQ(chart.data.values[ChartSlotOfColumn(&chart.data, 119)], 125); // newest, right
}

TEST(ChartData, RoundUp) {
    struct {
        int64_t v, s, expected;
    } cases[] = {{37, 10, 40}, {40, 10, 40}, {41, 10, 50}, {250, 10, 250}, {0, 10, 1},
                 {-5, 10, 1},  {1, 4, 4},    {7, 1, 7},    {99, 100, 100}};
    for (auto& c : cases)
        EXPECT_EQ(RoundUpScale(c.v, c.s), c.expected) << c.v << " step " << c.s;
}

TEST(ChartData, BarTopMapsScaleToTheTopRow) {
    for (LONG h : {42, 43, 100}) {
        EXPECT_EQ(ChartBarTop(0, h, 40), 1);
        EXPECT_EQ(ChartBarTop(40, h, 40), h - 1);
        EXPECT_EQ(ChartBarTop(100, h, 100), h - 1);
        EXPECT_EQ(ChartBarTop(int64_t(1) << 40, h, int64_t(1) << 40), h - 1);
    }
    EXPECT_EQ(ChartBarTop(20, 42, 40), 21); // 20 * 40 / 40 + 1
    EXPECT_EQ(ChartBarTop(1, 42, 100), 1);  // too small to show
}

TEST(ChartStatistics, AverageOverAll120Slots) {
    Chart chart;
    chart.Sample(1);
    chart.Sample(2);
    for (int i = 0; i < 118; ++i)
        chart.Sample(0);
    EXPECT_EQ(chart.Statistics(), "Maximum Ever 2\nWindow Scale 10\n\nCurrent Min 0\n"
                                  "Current Max 2\nCurrent Avg 1\n");
}

TEST(ChartStatistics, EmptySlotsCountAsZero) {
    Chart chart;
    for (int i = 0; i < 10; ++i)
        chart.Sample(5000);
    std::string text = chart.Statistics();
    EXPECT_NE(text.find("Current Min 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Max 5,000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Avg 417\n"), std::string::npos) << text; // 50000 + 119 / 120

    Chart full;
    for (int i = 0; i < 120; ++i)
        full.Sample(5);
    EXPECT_NE(full.Statistics().find("Current Avg 5\n"), std::string::npos);
}

TEST(ChartStatistics, FixedScaleAndLargeFigures) {
    Chart chart;
    ChartSetScale(&chart.data, 100, 0);
    chart.Sample(42);
    EXPECT_NE(chart.Statistics().find("Window Scale 100\n"), std::string::npos);

    Chart memory;
    int64_t eightGiB = int64_t(8) << 30;
    for (int i = 0; i < 120; ++i)
        memory.Sample(eightGiB);
    EXPECT_EQ(memory.Statistics(), "Maximum Ever 8,589,934,592\nWindow Scale 8,589,934,600\n\n"
                                   "Current Min 8,589,934,592\nCurrent Max 8,589,934,592\n"
                                   "Current Avg 8,589,934,592\n");
}

// A 32-bit counter going back gives negative samples: each figure shows as the unsigned 32-bit
// number it is, while the sum stays exact.
TEST(ChartStatistics, NegativeFiguresShowAsUnsigned32Bit) {
    Chart packets;
    for (int64_t v : {1000000, 999, 0, -5})
        packets.Sample(v);
    std::string text = packets.Statistics();
    EXPECT_NE(text.find("Current Min 4,294,967,291\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Max 1,000,000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Avg 8,342\n"), std::string::npos) << text; // (1000994 + 119) / 120

    Chart share;
    for (int i = 0; i < 120; ++i)
        share.Sample(-24);
    text = share.Statistics();
    EXPECT_NE(text.find("Current Min 4,294,967,272\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Current Avg 4,294,967,273\n"), std::string::npos) << text; // -23
}

} // namespace
