// Counting across answers. The records of the sockets module carry counters that the monitor
// differences period by period, so they must only ever grow (and wrap at 32 bits). The agent's
// own counters may not: an agent that restarts starts again from zero, an interface comes and
// goes, the agent drops from 64-bit to 32-bit counters. Every counter here is therefore the sum
// of the increases seen between two answers; a counter that goes backwards is a new baseline
// and adds nothing, so a restart never shows as a huge or negative figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "agentobjects.h"

namespace so32::snmp {

// The host's figures as of one answer. A group is false when the agent did not give it.
struct HostFigures {
    bool ip = false, tcp = false, interfaces = false, memory = false, cpu = false;
    uint64_t ipIn = 0, ipOut = 0; // packets, since the first answer
    uint64_t tcpInSegs = 0, tcpOutSegs = 0, tcpRetransSegs = 0, tcpInErrs = 0;
    uint64_t ifIn = 0, ifOut = 0;             // bytes over the counted interfaces
    uint64_t memAvailable = 0, swapInUse = 0; // bytes
    int32_t cpuLoad = -1;                     // per cent over the last period; -1 not yet
    // hrProcessorLoad of each processor (a minute's average, as the agent counts it).
    bool processors = false;
    int32_t busiestLoad = 0;
    uint32_t processorCount = 0;
    bool disks = false;
    uint64_t diskRead = 0, diskWritten = 0; // bytes over the whole disks
    bool temperature = false;
    int32_t hottestMillidegrees = 0;
    std::string hottestDevice;
    // How long the agent may answer with counters it read earlier, in seconds (0: it reads
    // them for every answer, or does not say).
    uint32_t ipKept = 0, tcpKept = 0, interfacesKept = 0;
};

class AgentCounting {
  public:
    HostFigures Take(const AgentReading& reading);

  private:
    std::optional<AgentReading> last_;
    HostFigures totals_;
    bool ipNarrow_ = false; // the 32-bit IP counters are the ones read more often
};

// The increase of a counter from `before` to `now`: a 32-bit counter that went back wrapped,
// unless the agent restarted; any other step back is a new baseline (0).
uint64_t Increase(const std::optional<Counter>& before, const Counter& now, bool restarted);

} // namespace so32::snmp
