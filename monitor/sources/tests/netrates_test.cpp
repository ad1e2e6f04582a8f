// Rates of the network charts over recorded counter readings, and the Tcp GvB share.
#include <gtest/gtest.h>

#include <vector>

#include <os2sock.h>

#include "netrates.h"
#include "tcpip.h"

namespace {

RateSample Between(LONG t0, LONG a0, LONG b0, LONG t1, LONG a1, LONG b1) {
    RateBaseline baseline = {};
    RateSample s = {};
    EXPECT_FALSE(RateStep(&baseline, t0, a0, b0, &s)); // the first reading only sets the baseline
    EXPECT_TRUE(RateStep(&baseline, t1, a1, b1, &s));
    EXPECT_EQ(baseline.time, t1);
    EXPECT_EQ(baseline.a, a1);
    return s;
}

} // namespace

TEST(NetRates, RatesOverTwoReadings) {
    struct Case {
        const char* name;
        LONG dt, da, db;
        LONG total, rateA, rateB;
    } cases[] = {
        {"two seconds", 2, 1000, 600, 800, 500, 300},
        {"three seconds", 3, 300, 299, 199, 100, 100},
        {"one packet over two seconds", 2, 1, 0, 0, 1, 0},
        {"same second: raw differences", 0, 7, 5, 12, 7, 5},
        {"nothing", 2, 0, 0, 0, 0, 0},
        {"counter gone backwards", 2, -600, 10, -295, -299, 5},
    };
    for (const Case& c : cases) {
        RateSample s = Between(1000, 50000, 70000, 1000 + c.dt, 50000 + c.da, 70000 + c.db);
        EXPECT_EQ(s.total, c.total) << c.name;
        EXPECT_EQ(s.rateA, c.rateA) << c.name;
        EXPECT_EQ(s.rateB, c.rateB) << c.name;
    }
}

TEST(NetRates, ACounterThatWrapsPast32BitsGivesTheTrueIncrease) {
    LONG before = (LONG)0xFFFFFFF0u, after = 0x10;
    RateSample s = Between(100, before, 0x7FFFFFFF, 102, after, (LONG)0x80000009u);
    EXPECT_EQ(s.rateA, 16);
    EXPECT_EQ(s.rateB, 5);
    EXPECT_EQ(s.total, 21);
}

// Loopback and links of 10 Gbit/s and more pass 2^31 bytes in a period, and 2^32 several times:
// the interface table's 64-bit counts give their rates whole, up to 100 Gbit/s each way.
TEST(NetRates, ThroughputOfFastLinksFromTheWideInterfaceTable) {
    auto table = [](ULONGLONG received, ULONGLONG sent) {
        std::vector<char> t(IFSTAT_SIZE, 0);
        SockStatPut16(t.data(), 0, IFSTAT_WIDE);
        int e = IFSTAT_ENTRY(3);
        SockStatPut16(t.data(), e + IFSTAT_IN_USE, 1);
        SockStatPut32(t.data(), e + IFSTAT_BYTES_RECEIVED, ULONG(received));
        SockStatPut32(t.data(), e + IFSTAT_BYTES_RECEIVED_HIGH, ULONG(received >> 32));
        SockStatPut32(t.data(), e + IFSTAT_BYTES_SENT, ULONG(sent));
        SockStatPut32(t.data(), e + IFSTAT_BYTES_SENT_HIGH, ULONG(sent >> 32));
        return t;
    };
    for (ULONGLONG perSecond : {500000000ull, 2000000000ull, 12500000000ull}) {
        ULONGLONG start = 0xFFFFFF00ull; // about to pass 2^32
        LONGLONG a0, b0, a1, b1;
        BOOL wide0, wide1;
        DecodeIfStat(table(start, start).data(), &a0, &b0, &wide0);
        DecodeIfStat(table(start + 2 * perSecond, start + 2 * perSecond).data(), &a1, &b1, &wide1);
        ASSERT_TRUE(wide0 && wide1);
        RateBaseline baseline = {};
        RateSample s;
        WideRateStep(&baseline, 100, a0, b0, wide0, &s);
        ASSERT_TRUE(WideRateStep(&baseline, 102, a1, b1, wide1, &s));
        EXPECT_EQ(s.rateA, LONGLONG(perSecond)) << perSecond;
        EXPECT_EQ(s.total, LONGLONG(2 * perSecond)) << perSecond;
    }
    // A table without the high halves is read as 32-bit counters that wrap.
    std::vector<char> narrow = table(0x1FFFFFFF0ull, 5);
    SockStatPut16(narrow.data(), 0, 0);
    LONGLONG a, b;
    BOOL wide;
    DecodeIfStat(narrow.data(), &a, &b, &wide);
    EXPECT_FALSE(wide);
    EXPECT_EQ(a, -16);
}

TEST(NetRates, AFailedReadKeepsTheBaselineSoTheNextSpansLonger) {
    RateBaseline baseline = {};
    RateSample s;
    RateStep(&baseline, 10, 0, 0, &s);
    // (a read at t = 12 failed and was not taken)
    ASSERT_TRUE(RateStep(&baseline, 14, 400, 0, &s));
    EXPECT_EQ(s.seconds, 4);
    EXPECT_EQ(s.rateA, 100);
}

TEST(NetRates, BadShareOfTcpTraffic) {
    struct Case {
        const char* name;
        LONG dt, good, bad;
        LONGLONG graph;
        LONG badRate, goodRate;
        BOOL inconsistent;
    } cases[] = {
        {"no traffic", 2, 0, 0, 0, 0, 0, FALSE},
        {"only bad bytes", 2, 0, 100, 100, 50, 0, FALSE},
        {"fewer bad bytes than seconds", 2, 0, 1, 0, 1, 0, FALSE},
        {"200 % within rounding", 2, 0, 3, 100, 2, 0, FALSE},
        {"a little bad", 2, 1000, 10, 0, 5, 500, FALSE},
        {"share past 110 % that rounding cannot explain", 4, 1, 9, 100, 3, 1, TRUE},
        {"bad count gone backwards", 2, 100, -50, -96, -24, 50, FALSE},
        {"same second", 0, 90, 10, 10, 10, 90, FALSE},
    };
    for (const Case& c : cases) {
        RateSample s = Between(50, 7000, 300, 50 + c.dt, 7000 + c.good, 300 + c.bad);
        LONGLONG share;
        BOOL inconsistent;
        EXPECT_EQ(BadShare(&s, &share, &inconsistent), c.graph) << c.name;
        EXPECT_EQ(s.rateB, c.badRate) << c.name;
        EXPECT_EQ(s.rateA, c.goodRate) << c.name;
        EXPECT_EQ(inconsistent, c.inconsistent) << c.name;
    }
}

TEST(NetRates, TheDiagnosticShowsTheShareBeforeItsLimitAndBothReadings) {
    RateBaseline baseline = {};
    RateSample s;
    RateStep(&baseline, 1000, 7000, 300, &s);
    RateBaseline last = baseline;
    ASSERT_TRUE(RateStep(&baseline, 1004, 7001, 309, &s));
    LONGLONG share;
    BOOL inconsistent;
    EXPECT_EQ(BadShare(&s, &share, &inconsistent), 100);
    ASSERT_TRUE(inconsistent);
    testing::internal::CaptureStdout();
    ReportBadShare(&s, share, 1004, 7001, 309, &last);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DeltaGood 1 DeltaBad 3 Total 2 Graph 150\n"
              "BytesGood 7001 BytesBad 309 LastGood 7000 LastBad 300 Time 1004\n");
}
