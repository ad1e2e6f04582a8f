// One agent as net-snmp reaches it. Credentials, version and the other defaults come from
// net-snmp's own configuration (snmp.conf in ~/.snmp or SNMPCONFPATH, and the host's own
// hosts/NAME.conf there), as for snmpget: the module never takes a secret from anywhere else.
// SNMPv3 passphrases are wiped from memory once a session has made its keys of them, and a
// process that holds such keys writes no core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "agentobjects.h"

struct snmp_pdu; // net-snmp's request and answer

namespace so32::snmp {

// Starts net-snmp once per process: reads its configuration, and sets the process's character
// locale as net-snmp does. On the thread that opens the module (the one that runs windows),
// before any other uses it, so no other thread meets a locale that changes under it.
void InitAgentLibrary();
// Says once, for each of the user's net-snmp files that holds passphrases and that others may
// read, that it should be the user's alone.
void WarnOfReadablePassphrases(const std::string& host);

class AgentSession {
  public:
    explicit AgentSession(std::string peer);
    ~AgentSession();
    AgentSession(const AgentSession&) = delete;
    AgentSession& operator=(const AgentSession&) = delete;

    enum class Outcome {
        Failed, // no answer, a refusal, or the agent cannot be reached: the reason in `why`
        Whole,  // every column walked to its end
        Cut,    // a table longer than one reading may walk: its rows so far
    };
    // One reading: a GETBULK of the plan's scalars and columns, continued for the columns that
    // have more rows than one answer held. Waits for the agent (the time-out and tries of
    // net-snmp's configuration, else 0.8 s and two tries); `readAtMs` is the calendar time, in
    // milliseconds, at which the agent read the scalars.
    Outcome Ask(const RequestPlan& plan, std::vector<Varbind>& answer, std::string& why,
                int64_t& readAtMs);

    // The next request opens a new session, which finds the agent out again.
    void Reset() { Close(); }

  private:
    bool Open(std::string& why);
    void Close();
    int Exchange(::snmp_pdu* pdu, ::snmp_pdu** response, int64_t& atMs);

    std::string peer_;
    void* session_ = nullptr;
    int tries_ = 2;
    // The keys net-snmp made of the SNMPv3 passphrases, for a new session once they are gone.
    std::vector<unsigned char> authKey_, privKey_;
    long repetitions_ = 16; // rows asked per column: the longest walk of the last answer
};

} // namespace so32::snmp
