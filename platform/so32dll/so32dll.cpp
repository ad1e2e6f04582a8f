// The sockets statistics module: the four entry points of the TCP/IP stack's sockets library
// that the monitor resolves at run time, answering the statistics requests from the host's
// network counters. Sockets here are only handles for the requests; nothing is sent.
#include <atomic>
#include <chrono>
#include <mutex>
#include <os2sock.h>

#include "netcounters.h"
#include "proctables.h"
#include "statrecords.h"
#include "tcproles.h"

namespace {

std::atomic<int> nextSocket{3};

// Requests within this time of a reading share it: the charts that sample in one period (2 s)
// come within a few milliseconds of each other, and each one that is spared the read moves
// closer to the one that made it.
constexpr std::chrono::milliseconds kShareFor{500};

struct HostTables {
    std::mutex lock; // every request, one at a time
    so32::ProcTable snmp{"/proc/net/snmp", true};
    so32::ProcTable netstat{"/proc/net/netstat", true};
    so32::ProcTable dev{"/proc/net/dev", false};
    so32::KeyedTable snmpParsed;
    so32::KeyedTable netstatParsed;
    so32::InterfaceClassifier classes{"/sys/class/net"};
};

// Never destroyed: feeder threads may still ask while the program ends.
HostTables& Tables() {
    static HostTables* tables = new HostTables;
    return *tables;
}

// The parsed table, parsed again only when its text was read again.
const so32::KeyedTable& Parsed(so32::ProcTable& table, so32::KeyedTable& parsed) {
    table.With(kShareFor, [&](std::string_view text, bool fresh) {
        if (fresh)
            so32::ParseKeyedTable(text, parsed);
    });
    return parsed;
}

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
    HostTables& tables = Tables();
    std::lock_guard guard(tables.lock);
    switch (request) {
    case SIOSTATIP: {
        if (size < IPSTAT_SIZE)
            return -1;
        const so32::KeyedTable& snmp = Parsed(tables.snmp, tables.snmpParsed);
        if (snmp.find("Ip") == snmp.end())
            return -1;
        so32::FillIpStat(snmp, buffer);
        return 0;
    }
    case SIOSTATIF: {
        if (size < IFSTAT_SIZE)
            return -1;
        return tables.dev.With(kShareFor, [&](std::string_view dev, bool) {
            if (dev.empty())
                return -1;
            so32::FillIfStat(tables.classes.Counted(dev), buffer);
            return 0;
        });
    }
    case SIOSTATTCP: {
        if (size < TCPSTAT_SIZE)
            return -1;
        const so32::KeyedTable& snmp = Parsed(tables.snmp, tables.snmpParsed);
        if (snmp.find("Tcp") == snmp.end())
            return -1;
        so32::FillTcpStat(snmp, Parsed(tables.netstat, tables.netstatParsed), buffer);
        return 0;
    }
    default:
        return -1;
    }
}

} // extern "C"
