// Counting true seconds from an agent's answers: readers out of step with the answers, an
// agent that keeps its counters for seconds, traffic that stops, an agent out of reach. A
// simulated agent answers the readers as the module would ask it; each reader's rates, taken as
// a feeder takes them over the whole seconds of its reads, must be the true rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "agenttimeline.h"

using namespace so32::snmp;

namespace {

struct Case {
    const char* what;
    uint32_t kept;                // seconds the agent keeps the counters it read
    std::vector<int64_t> readers; // each reads every 2 s, this many ms after an even second
    int64_t stopMs = INT64_MAX;   // the traffic stops
    int64_t outageFrom = 0, outageTo = 0;
    int64_t drift = 0; // reader r reads every 2000 + drift * (r + 1) ms, as a feeder's work adds
    bool says = true;  // the agent says how long it keeps its counters
};

constexpr int64_t kBytesPerMs = 1500; // 1.5 MB/s
constexpr int64_t kStart = 100000, kEnd = 160000;

int64_t Bytes(int64_t ms, int64_t stopMs) {
    return kBytesPerMs * std::min(ms, stopMs);
}

struct Rate {
    int64_t fromSecond, toSecond;
    double perSecond;
};

// Runs the readers against the simulated agent; the rates each reader would post.
std::vector<std::vector<Rate>> RatesOf(const Case& c) {
    struct Read {
        int64_t ms;
        size_t reader;
    };
    std::vector<Read> reads;
    for (size_t r = 0; r < c.readers.size(); ++r) {
        for (int64_t ms = kStart + c.readers[r]; ms < kEnd; ms += 2000 + c.drift * int64_t(r + 1))
            reads.push_back({ms, r});
    }
    std::sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) { return a.ms < b.ms; });

    AgentTimeline timeline;
    std::optional<int64_t> answeredAt, loadedAt;
    int64_t loaded = 0;
    std::vector<std::optional<std::pair<int64_t, uint64_t>>> last(c.readers.size());
    std::vector<std::vector<Rate>> rates(c.readers.size());
    for (const Read& read : reads) {
        if (read.ms >= c.outageFrom && read.ms < c.outageTo)
            continue; // no answer: the read fails and the reader keeps its baseline
        if (!answeredAt || read.ms - *answeredAt >= 1000) {
            answeredAt = read.ms;
            if (!loadedAt || read.ms - *loadedAt >= c.kept * int64_t(1000)) {
                loadedAt = read.ms;
                loaded = Bytes(read.ms, c.stopMs);
            }
            HostFigures f;
            f.interfaces = true;
            f.ifIn = uint64_t(loaded);
            f.interfacesKept = c.says ? c.kept : 0;
            timeline.Add(read.ms, f);
        }
        int64_t second = read.ms / 1000;
        if (!timeline.Knows(second))
            continue; // the module's reader waits; here it reads at its next turn
        uint64_t bytes = timeline.Read(second).ifIn;
        if (auto& before = last[read.reader]) {
            double delta = double(bytes) - double(before->second);
            rates[read.reader].push_back(
                {before->first, second, delta / double(second - before->first)});
        }
        last[read.reader] = {second, bytes};
    }
    return rates;
}

const Case kCases[] = {
    {"an agent that reads its counters for each answer", 0, {50}},
    {"two readers a second out of step share the answers", 0, {50, 1030}},
    {"readers just either side of a second's end", 0, {990, 1005}},
    {"readers that drift against each other and the seconds", 0, {50, 980}, INT64_MAX, 0, 0, 9},
    {"an agent that keeps its counters for 3 s", 3, {50, 1030}},
    {"... while its readers drift", 3, {50, 980, 1700}, INT64_MAX, 0, 0, 13},
    {"an agent that keeps its counters for 5 s", 5, {300, 700, 1500}},
    {"the agent out of reach for 7 s", 0, {50, 1030}, INT64_MAX, 120000, 127000},
    {"out of reach while it keeps its counters", 3, {50}, INT64_MAX, 120500, 127500},
};

} // namespace

TEST(AgentTimeline, EveryRateIsTheTrueRateOfItsSeconds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<Rate>> rates = RatesOf(c);
        int64_t lag = LagSeconds(c.kept);
        for (const std::vector<Rate>& reader : rates) {
            ASSERT_GE(reader.size(), 20u);
            for (const Rate& r : reader) {
                double truth = double(Bytes((r.toSecond - lag) * 1000, c.stopMs) -
                                      Bytes((r.fromSecond - lag) * 1000, c.stopMs)) /
                               double(r.toSecond - r.fromSecond);
                EXPECT_NEAR(r.perSecond, truth, 1.0)
                    << "seconds " << r.fromSecond << ".." << r.toSecond;
            }
        }
    }
}

TEST(AgentTimeline, TrafficThatStopsCountsEveryByteOnceAndThenNothing) {
    for (uint32_t kept : {0u, 3u, 5u}) {
        SCOPED_TRACE(kept);
        Case c{"stops", kept, {50, 1030}, 130300};
        for (const std::vector<Rate>& reader : RatesOf(c)) {
            double counted = 0;
            for (const Rate& r : reader) {
                EXPECT_GE(r.perSecond, 0.0);
                // Zero once an answer after the stop (at most a period and the time the agent
                // keeps its counters later) is a lag behind.
                if (r.fromSecond * 1000 > c.stopMs + (2 + kept + LagSeconds(kept)) * 1000) {
                    EXPECT_EQ(r.perSecond, 0.0) << "seconds " << r.fromSecond;
                }
                counted += r.perSecond * double(r.toSecond - r.fromSecond);
            }
            // Everything from the first answer on, once.
            int64_t firstCounted = reader.front().fromSecond - LagSeconds(kept);
            EXPECT_NEAR(counted,
                        double(Bytes(c.stopMs, c.stopMs) -
                               Bytes(std::max(firstCounted * 1000, kStart), c.stopMs)),
                        2.0 * kBytesPerMs * 1000);
        }
    }
}

// An agent whose view leaves out what it keeps: the first reading waits until its answers have
// shown it, and every bar is then the rate, never a cached zero and then the sum.
TEST(AgentTimeline, AnAgentThatKeepsItsCountersWithoutSayingSo) {
    for (uint32_t kept : {3u, 5u}) {
        SCOPED_TRACE(kept);
        Case c{"keeps without a word", kept, {50, 1030}, INT64_MAX, 0, 0, 7, false};
        for (const std::vector<Rate>& reader : RatesOf(c)) {
            ASSERT_GE(reader.size(), 20u);
            EXPECT_LT(reader.front().fromSecond, kStart / 1000 + 3 * int64_t(kept) + 3);
            for (const Rate& r : reader) {
                EXPECT_NEAR(r.perSecond, double(kBytesPerMs) * 1000, 1.0)
                    << "seconds " << r.fromSecond << ".." << r.toSecond;
            }
        }
    }
}
