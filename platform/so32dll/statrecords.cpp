// Record layout of the statistics requests over the host's counters.
#include "statrecords.h"

#include <cstring>
#include <set>

#include <os2sock.h>

#include "interfaces.h"

namespace so32 {
namespace {

ULONG Low32(int64_t v) {
    return static_cast<ULONG>(static_cast<uint64_t>(v));
}

} // namespace

void FillIpStat(const KeyedTable& snmp, char* record) {
    std::memset(record, 0, IPSTAT_SIZE);
    SockStatPut32(record, IPSTAT_PKTS_RECEIVED, Low32(TableValue(snmp, "Ip", "InReceives")));
    SockStatPut32(record, IPSTAT_PKTS_SENT, Low32(TableValue(snmp, "Ip", "OutRequests")));
}

void FillIfStat(const std::vector<InterfaceBytes>& interfaces, char* record) {
    std::memset(record, 0, IFSTAT_SIZE);
    for (size_t i = 0; i < interfaces.size(); ++i) {
        int entry = IFSTAT_ENTRY(i < IFSTAT_ENTRIES ? i : IFSTAT_ENTRIES - 1);
        SockStatPut16(record, entry + IFSTAT_IN_USE, 1);
        SockStatPut32(record, entry + IFSTAT_BYTES_RECEIVED,
                      SockStatGet32(record, entry + IFSTAT_BYTES_RECEIVED) +
                          static_cast<ULONG>(interfaces[i].received));
        SockStatPut32(record, entry + IFSTAT_BYTES_SENT,
                      SockStatGet32(record, entry + IFSTAT_BYTES_SENT) +
                          static_cast<ULONG>(interfaces[i].sent));
    }
}

void FillTcpStat(const KeyedTable& snmp, const KeyedTable& netstat, char* record) {
    std::memset(record, 0, TCPSTAT_SIZE);
    int64_t inSegs = TableValue(snmp, "Tcp", "InSegs");
    int64_t inErrs = TableValue(snmp, "Tcp", "InErrs");
    SockStatPut32(record, TCPSTAT_GOOD_SENT, Low32(TableValue(snmp, "Tcp", "OutSegs")));
    SockStatPut32(record, TCPSTAT_GOOD_RECEIVED, Low32(inSegs) - Low32(inErrs));
    SockStatPut32(record, TCPSTAT_BAD_RETRANSMITTED, Low32(TableValue(snmp, "Tcp", "RetransSegs")));
    SockStatPut32(record, TCPSTAT_BAD_RECEIVED, Low32(inErrs));
    SockStatPut32(record, TCPSTAT_BAD_LOST_RETRANSMIT,
                  Low32(TableValue(netstat, "TcpExt", "TCPLostRetransmit")));
    SockStatPut32(record, TCPSTAT_BAD_BACKLOG_DROP,
                  Low32(TableValue(netstat, "TcpExt", "TCPBacklogDrop")));
    SockStatPut32(record, TCPSTAT_BAD_QUEUE_DROP,
                  Low32(TableValue(netstat, "TcpExt", "TCPOFODrop")) +
                      Low32(TableValue(netstat, "TcpExt", "TCPRcvQDrop")));
}

std::vector<InterfaceBytes> CountedInterfaces(std::string_view netDev,
                                              const std::string& classRoot) {
    std::vector<InterfaceBytes> counted;
    std::set<std::string> seen;
    for (InterfaceBytes& entry : ParseNetDev(netDev)) {
        if (!seen.insert(entry.name).second)
            continue;
        if (IsCountedInterface(ReadInterfaceFacts(classRoot, entry.name)))
            counted.push_back(std::move(entry));
    }
    return counted;
}

} // namespace so32
