// Sharing one answer per period, and the lines that say when the agent stops and starts
// answering.
#include "agent.h"

#include <cstdio>
#include <ctime>

namespace so32::snmp {

Agent::Agent(std::string peer) : peer_(peer), session_(std::move(peer)) {}

namespace {

int64_t CalendarMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::optional<HostFigures> Agent::Current() {
    std::lock_guard hold(lock_);
    auto now = std::chrono::steady_clock::now();
    if (!answeredAt_ || now - *answeredAt_ >= kAnswerServes) {
        std::vector<Varbind> answer;
        std::string why;
        int64_t asked = CalendarMs();
        answered_ = session_.Ask(PlanRequest(shape_), answer, why);
        if (answered_) {
            AgentReading reading = DecodeReading(answer);
            shape_ = ShapeAfter(reading);
            // The agent read its counters between the question and the answer.
            timeline_.Add((asked + CalendarMs()) / 2, counting_.Take(reading));
        }
        Report(answered_, why);
        answeredAt_ = std::chrono::steady_clock::now();
    }
    if (!answered_)
        return std::nullopt;
    // The second the reader takes as the time of its reading.
    return timeline_.Read(int64_t(std::time(nullptr)));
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
