// Sharing one answer per period, and the lines that say when the agent stops and starts
// answering.
#include "agent.h"

#include <cstdio>

namespace so32::snmp {

Agent::Agent(std::string peer) : peer_(peer), session_(std::move(peer)) {}

std::optional<HostFigures> Agent::Current() {
    std::lock_guard hold(lock_);
    auto now = std::chrono::steady_clock::now();
    if (answeredAt_ && now - *answeredAt_ < kAnswerServes)
        return figures_;
    std::vector<Varbind> answer;
    std::string why;
    bool answered = session_.Ask(PlanRequest(shape_), answer, why);
    if (answered) {
        AgentReading reading = DecodeReading(answer);
        shape_ = ShapeAfter(reading);
        figures_ = counting_.Take(reading);
    } else {
        figures_.reset();
    }
    Report(answered, why);
    answeredAt_ = std::chrono::steady_clock::now();
    return figures_;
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
