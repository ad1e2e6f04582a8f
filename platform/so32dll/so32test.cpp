// A sockets statistics module for tests: it answers the statistics requests from a script
// instead of the host, so tests can make counters wrap, go backwards or fail on request.
//
// The file named by SO32TEST_SCRIPT holds one answer per line, taken in order per request
// kind; when a kind runs out of lines its last one repeats, and lines added meanwhile are
// picked up:
//   ip <received> <sent>                 SIOSTATIP packet counts
//   if <received> <sent> [<r> <s> ...]   SIOSTATIF, one entry in use per pair
//   tcp <g1> <g2> <b1> <b2> <b3> <b4> <b5>  SIOSTATTCP, the two good and five bad counters
//   <kind> fail                          that request fails
//   socket fail                          SOCKET returns -1
// Built a second time without IOCTL, as a module that lacks an export.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <os2sock.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::mutex scriptLock;
std::map<std::string, size_t> taken;

std::vector<std::string> ScriptLines(const std::string& kind) {
    std::vector<std::string> lines;
    const char* path = std::getenv("SO32TEST_SCRIPT");
    if (path == nullptr)
        return lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first == kind)
            lines.push_back(line.substr(line.find(kind) + kind.size()));
    }
    return lines;
}

#ifndef SO32TEST_WITHOUT_IOCTL
// The next answer of a kind as its numbers; false when it is to fail (or there is none).
bool NextAnswer(const std::string& kind, std::vector<unsigned long long>& numbers) {
    std::lock_guard<std::mutex> hold(scriptLock);
    std::vector<std::string> lines = ScriptLines(kind);
    if (lines.empty())
        return false;
    size_t& n = taken[kind];
    std::istringstream words(lines[n < lines.size() ? n : lines.size() - 1]);
    ++n;
    std::string word;
    while (words >> word) {
        if (word == "fail")
            return false;
        numbers.push_back(std::strtoull(word.c_str(), nullptr, 0));
    }
    return true;
}

#endif

bool SocketFails() {
    std::lock_guard<std::mutex> hold(scriptLock);
    for (const std::string& rest : ScriptLines("socket"))
        if (rest.find("fail") != std::string::npos)
            return true;
    return false;
}

#ifndef SO32TEST_WITHOUT_IOCTL
ULONG At(const std::vector<unsigned long long>& v, size_t i) {
    return i < v.size() ? static_cast<ULONG>(v[i]) : 0;
}
#endif

} // namespace

extern "C" {

__attribute__((visibility("default"))) int SOCK_INIT(void) {
    return 0;
}

__attribute__((visibility("default"))) int SOCKET(int family, int type, int protocol) {
    if (family != AF_INET || type != SOCK_DGRAM || protocol != 0 || SocketFails())
        return -1;
    return 5;
}

__attribute__((visibility("default"))) int SOCLOSE(int) {
    return 0;
}

#ifndef SO32TEST_WITHOUT_IOCTL
__attribute__((visibility("default"))) int IOCTL(int socket, int request, char* buffer, int size) {
    if (socket < 0 || buffer == nullptr)
        return -1;
    std::vector<unsigned long long> v;
    switch (request) {
    case SIOSTATIP:
        if (size < IPSTAT_SIZE || !NextAnswer("ip", v))
            return -1;
        SockStatPut32(buffer, IPSTAT_PKTS_RECEIVED, At(v, 0));
        SockStatPut32(buffer, IPSTAT_PKTS_SENT, At(v, 1));
        return 0;
    case SIOSTATIF:
        if (size < IFSTAT_SIZE || !NextAnswer("if", v))
            return -1;
        for (size_t i = 0; i < IFSTAT_ENTRIES && 2 * i < v.size(); ++i) {
            SockStatPut16(buffer, IFSTAT_ENTRY(i) + IFSTAT_IN_USE, 1);
            SockStatPut32(buffer, IFSTAT_ENTRY(i) + IFSTAT_BYTES_RECEIVED, At(v, 2 * i));
            SockStatPut32(buffer, IFSTAT_ENTRY(i) + IFSTAT_BYTES_SENT, At(v, 2 * i + 1));
        }
        return 0;
    case SIOSTATTCP: {
        if (size < TCPSTAT_SIZE || !NextAnswer("tcp", v))
            return -1;
        const int offsets[] = {TCPSTAT_GOOD_SENT,           TCPSTAT_GOOD_RECEIVED,
                               TCPSTAT_BAD_RETRANSMITTED,   TCPSTAT_BAD_RECEIVED,
                               TCPSTAT_BAD_LOST_RETRANSMIT, TCPSTAT_BAD_BACKLOG_DROP,
                               TCPSTAT_BAD_QUEUE_DROP};
        for (size_t i = 0; i < std::size(offsets); ++i)
            SockStatPut32(buffer, offsets[i], At(v, i));
        return 0;
    }
    default:
        return -1;
    }
}
#endif

} // extern "C"
