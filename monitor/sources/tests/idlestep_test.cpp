// The CPU meter's period arithmetic: load, colours, calibration with its 2 % limit, and the
// period control.
#include <gtest/gtest.h>

#include <string>

#include "idlestep.h"

namespace {

struct Step {
    IdleSample sample;
    std::string lines;
};

Step Period(IdleMeter* m, ULONGLONG turns, LONGLONG deltaTime, BOOL gateFailed = FALSE) {
    testing::internal::CaptureStdout();
    IdleSample s = IdleMeterStep(m, turns, deltaTime, gateFailed, "12:34:56");
    return {s, testing::internal::GetCapturedStdout()};
}

IdleMeter Calibrated(ULONGLONG maxIdle) {
    IdleMeter m;
    IdleMeterStart(&m, 10);
    m.maxIdle = maxIdle;
    m.maxIdleWhole = TRUE;
    return m;
}

} // namespace

TEST(IdleStep, FirstSampleCalibratesWithoutLimitAndIsEarly) {
    IdleMeter m;
    IdleMeterStart(&m, 10);
    EXPECT_EQ(m.minInterval, 1990);
    EXPECT_EQ(m.maxInterval, 2010);
    Step s = Period(&m, 500, 50);
    EXPECT_EQ(s.lines, "12:34:56 DeltaTime 50 < MinInterval 1990 By 1940\n"
                       "12:34:56 Increasing MaxIdle From 1 To 20000\n");
    EXPECT_EQ(s.sample.colour, (ULONG)CLR_GREEN);
    EXPECT_EQ(s.sample.load, 0u);
    EXPECT_EQ(m.maxIdle, 20000u);

    // The first whole period may rise far above a calibration from 50 ms; the one after that
    // is held to 2 %.
    s = Period(&m, 158000, 3950);
    EXPECT_EQ(s.lines, "12:34:56 DeltaTime 3950 > MaxInterval 2010 By 1940\n"
                       "12:34:56 Increasing MaxIdle From 20000 To 80000\n");
    EXPECT_EQ(m.maxIdle, 80000u);
    s = Period(&m, 100000, 2000);
    EXPECT_EQ(s.lines, "12:34:56 Increasing MaxIdle From 80000 To 100000\n"
                       "........ Scaling increase to 2% increase or 81600\n");
    EXPECT_EQ(m.maxIdle, 81600u);
}

TEST(IdleStep, ABusyStartKeepsRisesWholeUntilAWholePeriodCalibrates) {
    IdleMeter m;
    IdleMeterStart(&m, 10);
    Period(&m, 100, 50);                                // maxIdle 4000 from a short period
    EXPECT_EQ(Period(&m, 1000, 2000).sample.load, 75u); // busy: no rise
    Step s = Period(&m, 10000, 2000);                   // idle now: taken whole
    EXPECT_EQ(m.maxIdle, 10000u);
    EXPECT_EQ(s.sample.load, 0u);
    Period(&m, 20000, 2000); // from now on held to 2 %
    EXPECT_EQ(m.maxIdle, 10200u);
}

TEST(IdleStep, FirstSampleWithoutIdleTurnsIsFullLoadAndLeavesTheCalibration) {
    IdleMeter m;
    IdleMeterStart(&m, 10);
    Step s = Period(&m, 0, 50);
    EXPECT_EQ(s.sample.colour, (ULONG)CLR_PINK);
    EXPECT_EQ(s.sample.load, 100u);
    EXPECT_EQ(m.maxIdle, 1u);
}

TEST(IdleStep, PeriodsOfACalibratedMeter) {
    struct Case {
        const char* name;
        ULONGLONG maxIdle, turns;
        LONGLONG deltaTime;
        BOOL gateFailed;
        ULONG load, colour;
        ULONGLONG maxIdleAfter;
        const char* lines;
    } cases[] = {
        {"on time, half idle", 1000, 500, 2000, FALSE, 50, CLR_NEUTRAL, 1000, ""},
        {"on time at the window's edges", 1000, 1000, 2010, FALSE, 1, CLR_NEUTRAL, 1000, ""},
        {"no idle at all", 1000, 0, 2000, FALSE, 100, CLR_NEUTRAL, 1000, ""},
        {"late", 1000, 0, 2011, FALSE, 100, CLR_RED, 1000,
         "12:34:56 DeltaTime 2011 > MaxInterval 2010 By 1\n"},
        {"early", 1000, 0, 1989, FALSE, 100, CLR_PINK, 1000,
         "12:34:56 DeltaTime 1989 < MinInterval 1990 By 1\n"},
        {"gate lost: no period test", 1000, 0, 5000, TRUE, 100, CLR_DARKRED, 1000, ""},
        {"rise of exactly a tenth is taken whole", 1000, 1100, 2000, FALSE, 0, CLR_GREEN, 1100,
         "12:34:56 Increasing MaxIdle From 1000 To 1100\n"},
        {"larger rise limited to 2 %", 1000, 1101, 2000, FALSE, 0, CLR_GREEN, 1020,
         "12:34:56 Increasing MaxIdle From 1000 To 1101\n"
         "........ Scaling increase to 2% increase or 1020\n"},
        {"a long period normalises its turns", 1000, 1050, 2100, FALSE, 0, CLR_RED, 1000,
         "12:34:56 DeltaTime 2100 > MaxInterval 2010 By 90\n"},
        {"below 50 the 2 % limit keeps MaxIdle", 40, 45, 2000, FALSE, 0, CLR_GREEN, 40,
         "12:34:56 Increasing MaxIdle From 40 To 45\n"
         "........ Scaling increase to 2% increase or 40\n"},
        {"below 50 a tenth still counts", 40, 44, 2000, FALSE, 0, CLR_GREEN, 44,
         "12:34:56 Increasing MaxIdle From 40 To 44\n"},
        {"below 10 every rise is capped", 9, 10, 2000, FALSE, 0, CLR_GREEN, 9,
         "12:34:56 Increasing MaxIdle From 9 To 10\n"
         "........ Scaling increase to 2% increase or 9\n"},
        {"a stopped clock counts as 1 ms", 100000, 1, 0, FALSE, 98, CLR_PINK, 100000,
         "12:34:56 DeltaTime 0 < MinInterval 1990 By 1990\n"},
        {"millions of turns do not overflow", 6000000, 5000000, 2000, FALSE, 17, CLR_NEUTRAL,
         6000000, ""},
    };
    for (const Case& c : cases) {
        IdleMeter m = Calibrated(c.maxIdle);
        Step s = Period(&m, c.turns, c.deltaTime, c.gateFailed);
        EXPECT_EQ(s.sample.load, c.load) << c.name;
        EXPECT_EQ(s.sample.colour, c.colour) << c.name;
        EXPECT_EQ(m.maxIdle, c.maxIdleAfter) << c.name;
        EXPECT_EQ(s.lines, c.lines) << c.name;
    }
}

TEST(IdleStep, PeriodControlKeepsTheMeanAtTwoSeconds) {
    IdleMeter m;
    IdleMeterStart(&m, 10);
    // The short first period is made up by the second sleep.
    EXPECT_EQ(IdleMeterSleep(&m, 50), 3950u);
    EXPECT_EQ(IdleMeterSleep(&m, 3960), 1990u);
    EXPECT_EQ(IdleMeterSleep(&m, 2000), 1990u);
    // A clock set back makes a period of nearly a day: the error stops at +2000, the next
    // sleep is the shortest one, and the one after is back near 2000.
    EXPECT_EQ(IdleMeterSleep(&m, 86400000LL - 3 * 3600000LL), 50u);
    EXPECT_EQ(m.periodError, 2000);
    EXPECT_EQ(IdleMeterSleep(&m, 55), 1945u);
    EXPECT_EQ(IdleMeterSleep(&m, 1950), 1995u);
    // Far too early periods are limited the other way.
    EXPECT_EQ(IdleMeterSleep(&m, -100000), 4000u);
}
