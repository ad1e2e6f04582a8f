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

// A keyed table, the fields of its last reading that the records use, and the lock of both.
struct KeyedHostTable {
    KeyedHostTable(const char* path,
                   std::initializer_list<std::span<const so32::KeyedField>> fields)
        : text(path, true), parsed(fields) {}
    std::mutex lock;
    so32::ProcTable text;
    so32::KeyedTable parsed;
};

// Each table has a lock of its own: requests that come together wait only for the reading of
// the table they share.
struct HostTables {
    KeyedHostTable snmp{"/proc/net/snmp", {so32::kIpStatFields, so32::kTcpSnmpFields}};
    KeyedHostTable netstat{"/proc/net/netstat", {so32::kTcpNetstatFields}};
    std::mutex devLock; // dev and classes
    so32::ProcTable dev{"/proc/net/dev", false};
    so32::InterfaceClassifier classes{"/sys/class/net"};
};

// Never destroyed: feeder threads may still ask while the program ends.
HostTables& Tables() {
    static HostTables* tables = new HostTables;
    return *tables;
}

// The charts that sample in one period ask at the same clock tick, and a reading holds its
// table's lock for some microseconds: less than falling asleep and being woken again costs, so
// a request waits awake for a while before it sleeps.
constexpr std::chrono::microseconds kWaitAwake{50};

std::unique_lock<std::mutex> Take(std::mutex& lock) {
    std::unique_lock<std::mutex> held(lock, std::try_to_lock);
    if (held)
        return held;
    auto until = std::chrono::steady_clock::now() + kWaitAwake;
    while (!held.try_lock()) {
        if (std::chrono::steady_clock::now() >= until) {
            held.lock();
            break;
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return held;
}

// The parsed table, parsed again only when its text was read again. Called with its lock held.
const so32::KeyedTable& Parsed(KeyedHostTable& table) {
    table.text.With(kShareFor, [&](std::string_view text, bool fresh) {
        if (fresh)
            table.parsed.Read(text);
    });
    return table.parsed;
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
    switch (request) {
    case SIOSTATIP: {
        if (size < IPSTAT_SIZE)
            return -1;
        auto held = Take(tables.snmp.lock);
        const so32::KeyedTable& snmp = Parsed(tables.snmp);
        if (!snmp.Has("Ip"))
            return -1;
        so32::FillIpStat(snmp, buffer);
        return 0;
    }
    case SIOSTATIF: {
        if (size < IFSTAT_SIZE)
            return -1;
        auto held = Take(tables.devLock);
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
        // netstat first: the snmp table, which the IP requests share, is held only for its
        // own part. No request takes the two locks the other way round.
        auto heldNetstat = Take(tables.netstat.lock);
        const so32::KeyedTable& netstat = Parsed(tables.netstat);
        auto heldSnmp = Take(tables.snmp.lock);
        const so32::KeyedTable& snmp = Parsed(tables.snmp);
        if (!snmp.Has("Tcp"))
            return -1;
        so32::FillTcpStat(snmp, netstat, buffer);
        return 0;
    }
    default:
        return -1;
    }
}

} // extern "C"
