// The two good and five bad roles of the TCP statistics record, made of the host's TCP counters
// so that every segment sent or received is counted in exactly one role. Any source of the
// standard TCP counters (the /proc tables here, a TCP-MIB elsewhere) fills TcpCounters and lets
// FillTcpRoles do the rest; counters a source does not have stay 0.
#pragma once

#include <cstdint>

#include "netcounters.h"

namespace so32 {

struct TcpCounters {
    // The standard counters (Tcp: in /proc/net/snmp, tcp* in TCP-MIB).
    int64_t inSegs = 0;      // all segments received, those in error included
    int64_t outSegs = 0;     // segments sent, retransmissions left out
    int64_t retransSegs = 0; // retransmissions
    int64_t inErrs = 0;      // received in error
    // Linux's TcpExt: received segments dropped before the application could have them.
    int64_t backlogDrop = 0; // socket backlog full
    int64_t ofoDrop = 0;     // no room in the out-of-order queue
    int64_t rcvQDrop = 0;    // no room in the receive queue
};

// The host's counters: the standard ones of /proc/net/snmp, Linux's of /proc/net/netstat.
constexpr KeyedField kTcpInSegs{"Tcp", "InSegs"};
constexpr KeyedField kTcpOutSegs{"Tcp", "OutSegs"};
constexpr KeyedField kTcpRetransSegs{"Tcp", "RetransSegs"};
constexpr KeyedField kTcpInErrs{"Tcp", "InErrs"};
constexpr KeyedField kTcpSnmpFields[] = {kTcpInSegs, kTcpOutSegs, kTcpRetransSegs, kTcpInErrs};
constexpr KeyedField kTcpBacklogDrop{"TcpExt", "TCPBacklogDrop"};
constexpr KeyedField kTcpOfoDrop{"TcpExt", "TCPOFODrop"};
constexpr KeyedField kTcpRcvQDrop{"TcpExt", "TCPRcvQDrop"};
constexpr KeyedField kTcpNetstatFields[] = {kTcpBacklogDrop, kTcpOfoDrop, kTcpRcvQDrop};

// The counters of those tables, read with the fields above.
TcpCounters HostTcpCounters(const KeyedTable& snmp, const KeyedTable& netstat);

// SIOSTATTCP's record of those counters, each role cut to its low 32 bits.
void FillTcpRoles(const TcpCounters& tcp, char* record);

// Both at once: the record from the host's tables.
void FillTcpStat(const KeyedTable& snmp, const KeyedTable& netstat, char* record);

} // namespace so32
