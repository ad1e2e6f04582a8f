// Sharing one answer per period, and the lines that say when the agent stops and starts
// answering.
#include "agent.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace so32::snmp {

Agent::Agent(std::string peer) : peer_(peer), session_(std::move(peer)) {}

namespace {

int64_t CalendarMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

void Agent::Refresh() {
    auto now = std::chrono::steady_clock::now();
    if (answeredAt_ && now - *answeredAt_ < kAnswerServes)
        return;
    std::vector<Varbind> answer;
    std::string why;
    int64_t asked = CalendarMs();
    answered_ = session_.Ask(PlanRequest(shape_), answer, why);
    if (answered_) {
        AgentReading reading = DecodeReading(answer);
        shape_ = ShapeAfter(reading);
        // The agent read its counters between the question and the answer. The first answer
        // of a session also waited for the agent to be found out: it is counted from, but not
        // placed in time.
        std::optional<int64_t> readAt;
        if (!session_.FirstAnswer())
            readAt = (asked + CalendarMs()) / 2;
        timeline_.Add(readAt, counting_.Take(reading));
    }
    Report(answered_, why);
    answeredAt_ = std::chrono::steady_clock::now();
}

std::optional<HostFigures> Agent::Current(bool counters) {
    std::unique_lock hold(lock_);
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        Refresh();
        if (!answered_)
            return std::nullopt;
        // The second the reader takes as the time of its reading. Just after the module
        // starts, no answer lies that far back yet: the reader waits until one does, rather
        // than count from a moment no answer knows.
        int64_t second = std::time(nullptr);
        if (!counters || timeline_.Knows(second) ||
            std::chrono::steady_clock::now() - start > kLongestWait)
            return timeline_.Read(second);
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold.lock();
    }
}

void Agent::Report(bool answered, const std::string& why) {
    // One line when the agent stops answering (or for another reason), one when it is back.
    if (answered && !fault_.empty())
        std::printf("Agent %s answers again\n", peer_.c_str());
    else if (!answered && why != fault_)
        std::printf("Agent %s: %s\n", peer_.c_str(), why.c_str());
    else
        return;
    std::fflush(stdout);
    fault_ = answered ? "" : why;
}

} // namespace so32::snmp
