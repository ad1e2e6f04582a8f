// The TCP roles over the host's counters.
//
// Every segment is counted once: the seven roles split the segments sent and received, so
// good + bad = OutSegs + RetransSegs + InSegs, and no counter that is a part of another is added.
//   good sent          OutSegs: new segments only (the kernel leaves retransmissions out)
//   bad retransmitted  RetransSegs
//   bad received       InErrs, a part of InSegs
//   bad backlog drop   TCPBacklogDrop, a part of InSegs
//   bad queue drop     TCPOFODrop + TCPRcvQDrop, parts of InSegs (two separate paths of one
//                      arriving segment, never both)
//   good received      InSegs less the four parts above: the segments that were kept
//   bad lost retrans.  0. TCPLostRetransmit counts retransmissions that were lost again, each
//                      already in RetransSegs, and its next retransmission is counted there too.
#include "tcproles.h"

#include <cstring>

#include <os2sock.h>

namespace so32 {

TcpCounters HostTcpCounters(const KeyedTable& snmp, const KeyedTable& netstat) {
    TcpCounters tcp;
    tcp.inSegs = snmp.Value(kTcpInSegs);
    tcp.outSegs = snmp.Value(kTcpOutSegs);
    tcp.retransSegs = snmp.Value(kTcpRetransSegs);
    tcp.inErrs = snmp.Value(kTcpInErrs);
    tcp.backlogDrop = netstat.Value(kTcpBacklogDrop);
    tcp.ofoDrop = netstat.Value(kTcpOfoDrop);
    tcp.rcvQDrop = netstat.Value(kTcpRcvQDrop);
    return tcp;
}

void FillTcpRoles(const TcpCounters& tcp, char* record) {
    std::memset(record, 0, TCPSTAT_SIZE);
    ULONG queueDrop = Low32(tcp.ofoDrop) + Low32(tcp.rcvQDrop);
    ULONG kept = Low32(tcp.inSegs) - Low32(tcp.inErrs) - Low32(tcp.backlogDrop) - queueDrop;
    SockStatPut32(record, TCPSTAT_GOOD_SENT, Low32(tcp.outSegs));
    SockStatPut32(record, TCPSTAT_GOOD_RECEIVED, kept);
    SockStatPut32(record, TCPSTAT_BAD_RETRANSMITTED, Low32(tcp.retransSegs));
    SockStatPut32(record, TCPSTAT_BAD_RECEIVED, Low32(tcp.inErrs));
    SockStatPut32(record, TCPSTAT_BAD_LOST_RETRANSMIT, 0);
    SockStatPut32(record, TCPSTAT_BAD_BACKLOG_DROP, Low32(tcp.backlogDrop));
    SockStatPut32(record, TCPSTAT_BAD_QUEUE_DROP, queueDrop);
}

void FillTcpStat(const KeyedTable& snmp, const KeyedTable& netstat, char* record) {
    FillTcpRoles(HostTcpCounters(snmp, netstat), record);
}

} // namespace so32
