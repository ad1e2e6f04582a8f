// The counters of the host as of a whole second. A feeder differences two readings over the
// whole seconds of its own clock; answers come when any reader asks, up to a second before, and
// an agent may answer with counters it read earlier (net-snmp keeps them for seconds). So each
// answer is placed at the time it was read, and a reading for second S gets every group of
// counters as they stood a few seconds earlier, interpolated between the answers around that
// moment: the difference of two readings then counts exactly the seconds between them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "agentcounting.h"

namespace so32::snmp {

// The longest the module takes counters to be kept from what it sees (CounterTrack::SeenKept):
// longer runs are a host at rest.
inline constexpr uint32_t kMostSeenKept = 15;

// One group of counters that the agent reads together (the IP ones, the TCP ones, those of
// the interfaces), as known at the times of its answers.
class CounterTrack {
  public:
    using Values = std::array<uint64_t, 4>;

    // An answer read at `ms` (milliseconds of the calendar clock). Counters the agent may
    // still be keeping from an earlier answer (`keptSeconds`, or as long as they were seen to
    // stand still) tell nothing new until that time is over.
    void Add(int64_t ms, const Values& values, uint32_t keptSeconds);
    // The counters at `ms`: between two answers in proportion to the time, before the first
    // and after the last as those answers had them. Never less at a later time.
    Values At(int64_t ms) const;
    bool Knows(int64_t ms) const { return !points_.empty() && points_.front().ms <= ms; }
    // How long the agent keeps these counters, as far as the answers show it: an agent that
    // does not say so still shows the same counters for a while and then a jump. Counters that
    // stood still twice in a row for about as long, a whole second or more, and rose after
    // each, were kept, as long as the shorter of those times; taken once.
    uint32_t SeenKept() const { return seenKept_; }
    // Whether the answers have shown yet if the counters are kept: they rose twice in a row
    // from one answer to the next, or stood still and rose twice, or the answers span more
    // than any time the module takes them to be kept (a host at rest). Counters that `rest`
    // (may stand still on their own) and never rose show nothing to wait for.
    bool Settled(bool rest) const {
        return settled_ || (rest && !rose_) ||
               (!points_.empty() && lastMs_ - points_.front().ms > kMostSeenKept * 1000);
    }

    struct Point {
        int64_t ms;
        Values values;
    };

  private:
    void SeeRun(int64_t ms);
    // Leaves out the answers that only repeated counters kept this long.
    void Forget(uint32_t keptSeconds);
    std::deque<Point> points_;
    // The present values' first answer, and whether a later one showed them again.
    int64_t runFromMs_ = 0;
    bool runRepeated_ = false;
    std::optional<int64_t> lastRunMs_; // how long the run before stood, when it was kept
    bool rose_ = false;                // the counters have risen once
    uint32_t seenKept_ = 0;
    bool settled_ = false;
    int64_t lastMs_ = 0; // of the last answer
};

// How many seconds a group's readings stand behind the clock: one, so that an answer exists on
// both sides of the moment, and the time the agent may keep its counters and a margin on top.
int64_t LagSeconds(uint32_t keptSeconds);

class AgentTimeline {
  public:
    AgentTimeline() { tcp_.rests = true; }
    // An answer, read at `ms`, the time the agent read it.
    void Add(int64_t ms, const HostFigures& figures);
    // The figures for a reading at calendar second `second` (readings come in the order of
    // their seconds): the counters as of their groups' lag before it, memory and processor as
    // the last answer gave them.
    HostFigures Read(int64_t second);
    // True when every group the last answer gave has an answer at or before the moment a
    // reading at `second` counts from.
    bool Knows(int64_t second) const;

  private:
    // A group's lag only grows (when the agent comes to keep its counters longer), and what
    // it gives never goes back, so no reading ever counts less than the one before.
    struct Group {
        CounterTrack track;
        // The IP and interface counters never rest while the agent answers: each request is
        // a packet to its host. TCP's may.
        bool rests = false;
        int64_t lag = 1;
        CounterTrack::Values given{};
        CounterTrack::Values Read(int64_t second, uint32_t keptSeconds);
        bool Knows(int64_t second, uint32_t keptSeconds) const;
        // What the agent says it keeps, else what its answers showed.
        uint32_t Kept(uint32_t said) const { return said > 0 ? said : track.SeenKept(); }
    };
    HostFigures last_;
    Group ip_, tcp_, interfaces_;
};

} // namespace so32::snmp
