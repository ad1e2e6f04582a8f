// The one agent a module watches, shared by every socket and every request of the process. One
// request per period serves them all: the figures of an answer stand for its period (half of
// it, so that the next period always asks again), and a request that finds none waits for the
// agent while the others wait for it.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "agentcounting.h"
#include "agentsession.h"

namespace so32::snmp {

class Agent {
  public:
    explicit Agent(std::string peer);

    // The figures of the current period, or none when the agent did not answer. May wait for
    // the agent: only feeder threads ask, never a thread that runs windows.
    std::optional<HostFigures> Current();

  private:
    void Report(bool answered, const std::string& why);

    std::mutex lock_;
    std::string peer_;
    AgentSession session_;
    AgentShape shape_;
    AgentCounting counting_;
    std::optional<std::chrono::steady_clock::time_point> answeredAt_;
    std::optional<HostFigures> figures_;
    std::string fault_; // the last fault reported, empty while the agent answers
};

// The period one answer serves.
inline constexpr std::chrono::milliseconds kAnswerServes{1000};

} // namespace so32::snmp
