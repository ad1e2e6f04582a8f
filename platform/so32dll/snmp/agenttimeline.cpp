// Placing answers in time and reading the counters between them.
#include "agenttimeline.h"

#include <algorithm>
#include <cstdlib>

namespace so32::snmp {
namespace {

// An agent that keeps counters reads them anew at the first answer after its time-out; an
// answer this much later than that still showing the same counters is one read anew.
constexpr int64_t kReadMarginMs = 500;
constexpr int64_t kKeptMs = 120000; // how far back answers are kept
constexpr int64_t kRunsAgreeMs = 1500;

// a + (b - a) * part / whole, for a <= b and 0 <= part <= whole, without overflow.
uint64_t Between(uint64_t a, uint64_t b, int64_t part, int64_t whole) {
    uint64_t rise = b - a, p = uint64_t(part), w = uint64_t(whole);
    return a + rise / w * p + rise % w * p / w;
}

// Whether `later` may show the counters of `earlier` as the agent kept them: no news.
bool Kept(const CounterTrack::Point& earlier, const CounterTrack::Point& later,
          uint32_t keptSeconds) {
    return later.values == earlier.values && keptSeconds > 0 &&
           later.ms - earlier.ms < keptSeconds * int64_t(1000) + kReadMarginMs;
}

} // namespace

void CounterTrack::Forget(uint32_t keptSeconds) {
    std::deque<Point> news;
    for (const Point& p : points_) {
        if (news.empty() || !Kept(news.back(), p, keptSeconds))
            news.push_back(p);
    }
    points_ = std::move(news);
}

void CounterTrack::SeeRun(int64_t ms) {
    int64_t run = ms - runFromMs_;
    if (runRepeated_ && run >= 1000) {
        // The first run may have begun before the first answer: two runs that agree within
        // the time between two answers tell, and the shorter, whole seconds, is no shorter
        // than what the agent keeps.
        if (lastRunMs_ && !settled_ && std::abs(run - *lastRunMs_) < kRunsAgreeMs) {
            seenKept_ =
                uint32_t(std::min<int64_t>(std::min(run, *lastRunMs_) / 1000, kMostSeenKept));
            Forget(seenKept_);
            settled_ = true;
        }
        lastRunMs_ = run;
    } else {
        if (rose_ && !lastRunMs_)
            settled_ = true; // two rises in a row, answer after answer: nothing is kept
        lastRunMs_.reset();
    }
    rose_ = true;
    runFromMs_ = ms;
    runRepeated_ = false;
}

void CounterTrack::Add(int64_t ms, const Values& values, uint32_t keptSeconds) {
    if (!points_.empty()) {
        const Point& last = points_.back();
        if (ms <= last.ms)
            return;
        lastMs_ = ms;
        if (values == last.values) {
            runRepeated_ = true;
            if (Kept(last, {ms, values}, keptSeconds > 0 ? keptSeconds : seenKept_))
                return;
        } else {
            SeeRun(ms);
        }
    } else {
        runFromMs_ = lastMs_ = ms;
    }
    if (keptSeconds > 0)
        settled_ = true; // the agent says how long it keeps them
    points_.push_back({ms, values});
    while (points_.size() > 2 && points_[1].ms < ms - kKeptMs)
        points_.pop_front();
}

CounterTrack::Values CounterTrack::At(int64_t ms) const {
    if (points_.empty())
        return {};
    if (ms <= points_.front().ms)
        return points_.front().values;
    for (size_t i = 1; i < points_.size(); ++i) {
        const Point& a = points_[i - 1];
        const Point& b = points_[i];
        if (ms < b.ms) {
            Values v;
            for (size_t k = 0; k < v.size(); ++k)
                v[k] = Between(a.values[k], b.values[k], ms - a.ms, b.ms - a.ms);
            return v;
        }
    }
    return points_.back().values;
}

int64_t LagSeconds(uint32_t keptSeconds) {
    return keptSeconds == 0 ? 1 : keptSeconds + 2;
}

CounterTrack::Values AgentTimeline::Group::Read(int64_t second, uint32_t keptSeconds) {
    lag = std::max(lag, LagSeconds(Kept(keptSeconds)));
    CounterTrack::Values now = track.At((second - lag) * 1000);
    for (size_t k = 0; k < now.size(); ++k)
        given[k] = std::max(given[k], now[k]);
    return given;
}

bool AgentTimeline::Group::Knows(int64_t second, uint32_t keptSeconds) const {
    return (track.Settled(rests) || keptSeconds > 0) &&
           track.Knows((second - std::max(lag, LagSeconds(Kept(keptSeconds)))) * 1000);
}

bool AgentTimeline::Knows(int64_t second) const {
    return (!last_.ip || ip_.Knows(second, last_.ipKept)) &&
           (!last_.tcp || tcp_.Knows(second, last_.tcpKept)) &&
           (!last_.interfaces || interfaces_.Knows(second, last_.interfacesKept));
}

void AgentTimeline::Add(int64_t ms, const HostFigures& f) {
    last_ = f;
    if (f.ip)
        ip_.track.Add(ms, {f.ipIn, f.ipOut, 0, 0}, f.ipKept);
    if (f.tcp)
        tcp_.track.Add(ms, {f.tcpInSegs, f.tcpOutSegs, f.tcpRetransSegs, f.tcpInErrs}, f.tcpKept);
    if (f.interfaces)
        interfaces_.track.Add(ms, {f.ifIn, f.ifOut, 0, 0}, f.interfacesKept);
}

HostFigures AgentTimeline::Read(int64_t second) {
    HostFigures f = last_;
    CounterTrack::Values ip = ip_.Read(second, f.ipKept);
    f.ipIn = ip[0];
    f.ipOut = ip[1];
    CounterTrack::Values tcp = tcp_.Read(second, f.tcpKept);
    f.tcpInSegs = tcp[0];
    f.tcpOutSegs = tcp[1];
    f.tcpRetransSegs = tcp[2];
    f.tcpInErrs = tcp[3];
    CounterTrack::Values interfaces = interfaces_.Read(second, f.interfacesKept);
    f.ifIn = interfaces[0];
    f.ifOut = interfaces[1];
    return f;
}

} // namespace so32::snmp
