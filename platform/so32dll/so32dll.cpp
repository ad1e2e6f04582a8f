// The sockets statistics module: the four entry points of the TCP/IP stack's sockets library
// that the monitor resolves at run time, answering the statistics requests from the host's
// network counters. Sockets here are only handles for the requests; nothing is sent.
#include <atomic>
#include <os2sock.h>

#include "netcounters.h"
#include "statrecords.h"
#include "tcproles.h"

namespace {

std::atomic<int> nextSocket{3};

const char* const kProcSnmp = "/proc/net/snmp";
const char* const kProcNetstat = "/proc/net/netstat";
const char* const kProcNetDev = "/proc/net/dev";
const char* const kSysClassNet = "/sys/class/net";

} // namespace

extern "C" {

__attribute__((visibility("default"))) int SOCK_INIT(void) {
    return 0;
}

__attribute__((visibility("default"))) int SOCKET(int family, int type, int protocol) {
    if (family != AF_INET || type != SOCK_DGRAM || protocol != 0)
        return -1;
    return nextSocket.fetch_add(1);
}

__attribute__((visibility("default"))) int SOCLOSE(int socket) {
    return socket >= 0 ? 0 : -1;
}

__attribute__((visibility("default"))) int IOCTL(int socket, int request, char* buffer, int size) {
    if (socket < 0 || buffer == nullptr)
        return -1;
    switch (request) {
    case SIOSTATIP: {
        if (size < IPSTAT_SIZE)
            return -1;
        so32::KeyedTable snmp = so32::ParseKeyedTable(so32::ReadHostFile(kProcSnmp));
        if (snmp.find("Ip") == snmp.end())
            return -1;
        so32::FillIpStat(snmp, buffer);
        return 0;
    }
    case SIOSTATIF: {
        if (size < IFSTAT_SIZE)
            return -1;
        std::string dev = so32::ReadHostFile(kProcNetDev);
        if (dev.empty())
            return -1;
        so32::FillIfStat(so32::CountedInterfaces(dev, kSysClassNet), buffer);
        return 0;
    }
    case SIOSTATTCP: {
        if (size < TCPSTAT_SIZE)
            return -1;
        so32::KeyedTable snmp = so32::ParseKeyedTable(so32::ReadHostFile(kProcSnmp));
        if (snmp.find("Tcp") == snmp.end())
            return -1;
        so32::KeyedTable netstat = so32::ParseKeyedTable(so32::ReadHostFile(kProcNetstat));
        so32::FillTcpStat(snmp, netstat, buffer);
        return 0;
    }
    default:
        return -1;
    }
}

} // extern "C"
