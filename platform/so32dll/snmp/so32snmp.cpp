// The sockets statistics module of a system that watches another host: the four entry points
// of the TCP/IP stack's sockets library, answering the statistics requests (and the host's
// memory and processor requests) from that host's SNMP agent. The host is OS2_REMOTE_HOST
// (NAME or NAME:PORT, as net-snmp names an agent). Opening a socket never touches the network;
// a request waits for the agent at most once a period, on the thread that asks.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <os2hoststat.h>

#include "agent.h"
#include "agentrecords.h"
#include "agentsession.h"

namespace {

std::atomic<int> nextSocket{3};

// Made at the first socket, never destroyed: feeders may still ask while the program ends.
so32::snmp::Agent* TheAgent() {
    static so32::snmp::Agent* agent = [] {
        const char* host = std::getenv("OS2_REMOTE_HOST");
        return host && *host ? new so32::snmp::Agent(host) : nullptr;
    }();
    return agent;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int SOCK_INIT(void) {
    so32::snmp::InitAgentLibrary(); // reads files only, never the network
    return 0;
}

__attribute__((visibility("default"))) int SOCKET(int family, int type, int protocol) {
    if (family != AF_INET || type != SOCK_DGRAM || protocol != 0 || TheAgent() == nullptr)
        return -1;
    return nextSocket.fetch_add(1);
}

__attribute__((visibility("default"))) int SOCLOSE(int socket) {
    return socket >= 0 ? 0 : -1;
}

__attribute__((visibility("default"))) int IOCTL(int socket, int request, char* buffer, int size) {
    if (socket < 0 || buffer == nullptr || TheAgent() == nullptr)
        return -1;
    bool counters = request == SIOSTATIP || request == SIOSTATIF || request == SIOSTATTCP;
    std::optional<so32::snmp::HostFigures> figures = TheAgent()->Current(counters);
    if (!figures || !so32::snmp::FillAgentRecord(*figures, request, buffer, size))
        return -1;
    return 0;
}

} // extern "C"
