// One agent as net-snmp reaches it. Credentials, version and the other defaults come from
// net-snmp's own configuration (snmp.conf in ~/.snmp or SNMPCONFPATH, and the host's own
// hosts/NAME.conf there), as for snmpget: the module never takes a secret from anywhere else.
#pragma once

#include <string>
#include <vector>

#include "agentobjects.h"

namespace so32::snmp {

// Starts net-snmp once per process: reads its configuration, and sets the process's character
// locale as net-snmp does. On the thread that opens the module (the one that runs windows),
// before any other uses it, so no other thread meets a locale that changes under it.
void InitAgentLibrary();

class AgentSession {
  public:
    explicit AgentSession(std::string peer);
    ~AgentSession();
    AgentSession(const AgentSession&) = delete;
    AgentSession& operator=(const AgentSession&) = delete;

    // One reading: a GETBULK of the plan's scalars and columns, continued for the columns that
    // have more rows than one answer held. Waits for the agent (at most about 1.6 s); false
    // with the reason in `why` when it does not answer, refuses or cannot be reached.
    bool Ask(const RequestPlan& plan, std::vector<Varbind>& answer, std::string& why);
    // The last answer was the first of a new session: with SNMPv3 it came after the agent was
    // first found out, so its time is less certain than that of the answers after it.
    bool FirstAnswer() const { return answers_ == 1; }

  private:
    bool Open(std::string& why);
    void Close();

    std::string peer_;
    void* session_ = nullptr;
    long repetitions_ = 16; // rows asked per column: the longest walk of the last answer
    long answers_ = 0;      // of this session
};

} // namespace so32::snmp
