// Sharing one answer per period, and the lines that say when the agent stops and starts
// answering.
#include "agent.h"

#include <cstdio>
#include <ctime>
#include <thread>

namespace so32::snmp {

Agent::Agent(std::string peer) : peer_(peer), session_(std::move(peer)) {
    WarnOfReadablePassphrases(peer_);
}

void Agent::Refresh() {
    auto now = std::chrono::steady_clock::now();
    if (answeredAt_ && now - *answeredAt_ < kAnswerServes)
        return;
    std::vector<Varbind> answer;
    std::string why;
    int64_t readAt = 0;
    AgentSession::Outcome outcome = session_.Ask(PlanRequest(shape_), answer, why, readAt);
    answered_ = outcome != AgentSession::Outcome::Failed;
    if (answered_) {
        AgentReading reading = DecodeReading(answer);
        Say(missing_, MissingObjects(reading, shape_), "its view lacks %s",
            "its view holds every object the charts read");
        shape_ = ShapeAfter(reading);
        timeline_.Add(readAt, counting_.Take(reading));
        Say(cut_,
            outcome == AgentSession::Outcome::Cut
                ? "its interface table is longer than one reading walks: IP Thru counts its "
                  "first rows only"
                : "",
            "%s", "its interface table is read in full again");
        lastAnswer_ = now;
        failures_ = 0;
    } else {
        ++failures_;
    }
    ReportFault(why, now);
    // A lost answer was asked for again in its session. An agent that missed two requests in
    // a row may come back restarted, its engine's clock set anew: from then on each request
    // finds the agent out again.
    if (failures_ >= 2)
        session_.Reset();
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

void Agent::ReportFault(const std::string& why, std::chrono::steady_clock::time_point now) {
    // One late or lost answer is no outage: a fault is one that lasts three requests and
    // kOutageAfter. One line when it starts, one when it ends, whatever it says meanwhile.
    if (answered_) {
        if (!fault_.empty())
            Line("answers again");
        fault_.clear();
        return;
    }
    if (!fault_.empty() || failures_ < 3 || (lastAnswer_ && now - *lastAnswer_ < kOutageAfter))
        return;
    fault_ = why.empty() ? "no answer" : why;
    Line(": " + fault_);
}

void Agent::Say(std::string& said, const std::string& now, const char* starts, const char* ends) {
    if (now == said)
        return;
    if (!now.empty()) {
        char text[512];
        std::snprintf(text, sizeof text, starts, now.c_str());
        Line(std::string(": ") + text);
    } else {
        Line(std::string(": ") + ends);
    }
    said = now;
}

void Agent::Line(const std::string& text) {
    std::printf("Agent %s%s%s\n", peer_.c_str(), text[0] == ':' ? "" : " ", text.c_str());
    std::fflush(stdout);
}

} // namespace so32::snmp
