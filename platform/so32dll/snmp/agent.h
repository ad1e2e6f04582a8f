// The one agent a module watches, shared by every socket and every request of the process. One
// request per period serves them all: an answer serves for a second (half a period, so that
// the next period always asks again), and a request that finds none waits for the agent while
// the others wait for it. What a request gets are the counters as of its whole second
// (agenttimeline.h), so readers out of step with the answers still count true seconds.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "agentcounting.h"
#include "agentsession.h"
#include "agenttimeline.h"

namespace so32::snmp {

class Agent {
  public:
    explicit Agent(std::string peer);

    // The figures of the current period, or none when the agent did not answer. May wait for
    // the agent: only feeder threads ask, never a thread that runs windows. A reading of
    // `counters` also waits, once, until answers lie far enough back to count from.
    std::optional<HostFigures> Current(bool counters);

  private:
    // Asks the agent when its last answer is a second old.
    void Refresh();
    void ReportFault(const std::string& why, std::chrono::steady_clock::time_point now);
    // A line when what `said` holds changes: `starts` with the new text, `ends` when it is gone.
    void Say(std::string& said, const std::string& now, const char* starts, const char* ends);
    void Line(const std::string& text);

    std::mutex lock_;
    std::string peer_;
    AgentSession session_;
    AgentShape shape_;
    AgentCounting counting_;
    AgentTimeline timeline_;
    std::optional<std::chrono::steady_clock::time_point> answeredAt_, lastAnswer_;
    bool answered_ = false; // the last request was answered
    int failures_ = 0;      // requests in a row that were not
    std::string fault_;     // the fault reported, empty while the agent answers
    std::string missing_;   // the objects reported missing from the agent's view
    std::string cut_;       // reported: the interface table was not read in full
};

// The period one answer serves.
inline constexpr std::chrono::milliseconds kAnswerServes{1000};
// How long requests must go unanswered before the agent counts as lost.
inline constexpr std::chrono::seconds kOutageAfter{8};
// The longest a first reading waits for the answers its second needs.
inline constexpr std::chrono::seconds kLongestWait{20};

} // namespace so32::snmp
