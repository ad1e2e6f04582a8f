// Record layout of the statistics requests over an agent's figures.
#include "agentrecords.h"

#include <os2hoststat.h>

#include "statrecords.h"
#include "tcproles.h"

#include <algorithm>
#include <cstring>

namespace so32::snmp {
namespace {

ULONG Low32(uint64_t v) {
    return so32::Low32(int64_t(v));
}

// TCP-MIB's counters in the roles every source of them shares (tcproles.h): each segment in
// one role. The agent counts no backlog or queue drops apart, so those roles stay 0.
void FillTcp(const HostFigures& f, char* record) {
    so32::TcpCounters tcp;
    tcp.inSegs = int64_t(f.tcpInSegs);
    tcp.outSegs = int64_t(f.tcpOutSegs);
    tcp.retransSegs = int64_t(f.tcpRetransSegs);
    tcp.inErrs = int64_t(f.tcpInErrs);
    so32::FillTcpRoles(tcp, record);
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
        so32::AddIfStatBytes(buffer, 0, f.ifIn, f.ifOut);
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
    case SIOSTATHOSTPROCS:
        if (size < HOSTPROCS_SIZE || !f.processors)
            return false;
        SockStatPut32(buffer, HOSTPROCS_BUSIEST, static_cast<ULONG>(f.busiestLoad));
        SockStatPut32(buffer, HOSTPROCS_COUNT, f.processorCount);
        return true;
    case SIOSTATHOSTDISK:
        if (size < HOSTDISK_SIZE || !f.disks)
            return false;
        SockStatPut64(buffer, HOSTDISK_READ, f.diskRead);
        SockStatPut64(buffer, HOSTDISK_WRITTEN, f.diskWritten);
        return true;
    case SIOSTATHOSTTEMP:
        if (size < HOSTTEMP_SIZE || !f.temperature)
            return false;
        SockStatPut32(buffer, HOSTTEMP_MILLIDEGREES, static_cast<ULONG>(f.hottestMillidegrees));
        std::memset(buffer + HOSTTEMP_NAME, 0, HOSTTEMP_NAME_SIZE);
        std::memcpy(buffer + HOSTTEMP_NAME, f.hottestDevice.data(),
                    std::min<size_t>(f.hottestDevice.size(), HOSTTEMP_NAME_SIZE));
        return true;
    default:
        return false;
    }
}

} // namespace so32::snmp
