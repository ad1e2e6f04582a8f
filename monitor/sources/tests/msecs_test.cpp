// The meter's millisecond clock over midnight and a clock set back.
#include <gtest/gtest.h>

#include "msecs.h"

namespace {
LONGLONG At(int h, int m, int s, int hundredths) {
    return (((LONGLONG)h * 60 + m) * 60 + s) * 1000 + hundredths * 10;
}
} // namespace

TEST(Msecs, CarriesOnPastMidnight) {
    MsecsClock clock = {};
    EXPECT_EQ(MsecsAdvance(&clock, At(23, 59, 59, 90)), At(23, 59, 59, 90));
    EXPECT_EQ(MsecsAdvance(&clock, At(0, 0, 0, 0)), MSECS_PER_DAY);
    EXPECT_EQ(MsecsAdvance(&clock, At(0, 0, 2, 0)), MSECS_PER_DAY + 2000);
    EXPECT_EQ(clock.days, 1u);
}

TEST(Msecs, AClockSetBackCountsAsANewDayAndNeverGoesBackwards) {
    MsecsClock clock = {};
    LONGLONG t0 = MsecsAdvance(&clock, At(10, 0, 0, 0));
    LONGLONG t1 = MsecsAdvance(&clock, At(7, 0, 0, 0));
    EXPECT_EQ(t1 - t0, MSECS_PER_DAY - 3 * 3600000LL);
    LONGLONG t2 = MsecsAdvance(&clock, At(7, 0, 2, 0));
    EXPECT_EQ(t2 - t1, 2000);
}

TEST(Msecs, TheSameInstantTwiceIsNoNewDay) {
    MsecsClock clock = {};
    MsecsAdvance(&clock, At(12, 0, 0, 0));
    EXPECT_EQ(MsecsAdvance(&clock, At(12, 0, 0, 0)), At(12, 0, 0, 0));
    EXPECT_EQ(clock.days, 0u);
}

TEST(Msecs, CountsPastTwentyFiveDaysWithoutWrapping) {
    MsecsClock clock = {};
    LONGLONG last = MsecsAdvance(&clock, At(1, 0, 0, 0));
    for (int day = 0; day < 30; ++day) {
        for (LONGLONG t : {At(12, 0, 0, 0), At(23, 0, 0, 0), At(1, 0, 0, 0)}) {
            LONGLONG now = MsecsAdvance(&clock, t);
            EXPECT_GT(now, last);
            last = now;
        }
    }
    EXPECT_EQ(last, 30 * MSECS_PER_DAY + At(1, 0, 0, 0));
}
