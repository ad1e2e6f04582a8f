// Record layout of the statistics requests over an agent's figures.
#include "agentrecords.h"

#include <os2hoststat.h>

namespace so32::snmp {
namespace {

ULONG Low32(uint64_t v) {
    return static_cast<ULONG>(v);
}

void FillTcp(const HostFigures& f, char* record) {
    std::memset(record, 0, TCPSTAT_SIZE);
    // TCP-MIB's terms do not overlap: tcpOutSegs leaves out retransmitted segments, and the
    // segments received in error are taken off the good received ones. The agent counts no
    // lost retransmissions or queue drops apart, so those roles stay 0.
    SockStatPut32(record, TCPSTAT_GOOD_SENT, Low32(f.tcpOutSegs));
    SockStatPut32(record, TCPSTAT_GOOD_RECEIVED, Low32(f.tcpInSegs) - Low32(f.tcpInErrs));
    SockStatPut32(record, TCPSTAT_BAD_RETRANSMITTED, Low32(f.tcpRetransSegs));
    SockStatPut32(record, TCPSTAT_BAD_RECEIVED, Low32(f.tcpInErrs));
}

} // namespace

bool FillAgentRecord(const HostFigures& f, int request, char* buffer, int size) {
    switch (request) {
    case SIOSTATIP:
        if (size < IPSTAT_SIZE || !f.ip)
            return false;
        std::memset(buffer, 0, IPSTAT_SIZE);
        SockStatPut32(buffer, IPSTAT_PKTS_RECEIVED, Low32(f.ipIn));
        SockStatPut32(buffer, IPSTAT_PKTS_SENT, Low32(f.ipOut));
        return true;
    case SIOSTATIF:
        // One entry in use for the counted interfaces together: their sum is what is read.
        if (size < IFSTAT_SIZE || !f.interfaces)
            return false;
        std::memset(buffer, 0, IFSTAT_SIZE);
        SockStatPut16(buffer, IFSTAT_ENTRY(0) + IFSTAT_IN_USE, 1);
        SockStatPut32(buffer, IFSTAT_ENTRY(0) + IFSTAT_BYTES_RECEIVED, Low32(f.ifIn));
        SockStatPut32(buffer, IFSTAT_ENTRY(0) + IFSTAT_BYTES_SENT, Low32(f.ifOut));
        return true;
    case SIOSTATTCP:
        if (size < TCPSTAT_SIZE || !f.tcp)
            return false;
        FillTcp(f, buffer);
        return true;
    case SIOSTATHOSTMEM:
        if (size < HOSTMEM_SIZE || !f.memory)
            return false;
        SockStatPut64(buffer, HOSTMEM_AVAILABLE, f.memAvailable);
        SockStatPut64(buffer, HOSTMEM_SWAP_IN_USE, f.swapInUse);
        return true;
    case SIOSTATHOSTCPU:
        if (size < HOSTCPU_SIZE || !f.cpu)
            return false;
        SockStatPut32(buffer, HOSTCPU_LOAD, static_cast<ULONG>(f.cpuLoad));
        return true;
    default:
        return false;
    }
}

} // namespace so32::snmp
