// The watched host's name and the chart titles that carry it.
#include "remotehost.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

#include "diag.h"

namespace {

// Set once on the main thread before any feeder starts; never destroyed, as feeders may still
// run while the program ends.
std::string& watched = *new std::string;

bool IsPort(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535;
}

// What a title shows of the host: a chart's title bar has room for a few letters of it, and the
// part that tells hosts apart is the first label of a name ("router1" of router1.example.org),
// with its port. Addresses stay whole.
std::string TitleHost(const std::string& name) {
    bool letters =
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); });
    size_t dot = name.find('.');
    if (!letters || name[0] == '[' || dot == std::string::npos || dot == 0)
        return name;
    size_t port = name.rfind(':');
    return name.substr(0, dot) + (port != std::string::npos && port > dot ? name.substr(port) : "");
}

} // namespace

PCSZ HostNameFault(PCSZ given) {
    std::string_view name = given ? given : "";
    if (name.empty())
        return "the host name is empty";
    // A bracketed IPv6 address holds colons of its own.
    size_t hostEnd = name[0] == '[' ? name.find(']') + 1 : std::min(name.find(':'), name.size());
    if (hostEnd == 0)
        return "an IPv6 address needs its closing bracket";
    std::string_view host = name.substr(0, hostEnd);
    if (host.empty() || host == "[]")
        return "the host name is empty";
    if (host.size() > 255)
        return "the host name is longer than 255 characters";
    if (host[0] == '-')
        return "a host name does not begin with '-'";
    for (unsigned char c : host)
        if (c <= ' ' || c >= 0x7F)
            return "a host name holds no blank or control character";
    if (hostEnd == name.size())
        return nullptr;
    if (name[hostEnd] != ':')
        return "only a port may follow the address, after a colon";
    std::string_view port = name.substr(hostEnd + 1);
    if (port.find(':') != port.npos)
        return "one colon only, before the port ([ADDRESS]:PORT for IPv6)";
    if (!IsPort(port))
        return "the port is a number from 1 to 65535";
    return nullptr;
}

BOOL WatchRemoteHost(PCSZ name) {
    if (HostNameFault(name))
        return FALSE;
    watched = name;
    LeaveReadFailuresToTheModule();
    return TRUE;
}

PCSZ RemoteHostName(void) {
    return watched.empty() ? nullptr : watched.c_str();
}

PCSZ ChartTitle(PCSZ title) {
    if (watched.empty())
        return title;
    // Start routines run on the main thread only.
    static std::map<std::string, std::string>& titles = *new std::map<std::string, std::string>;
    std::string& full = titles[title];
    if (full.empty())
        full = std::string(title) + " - " + TitleHost(watched);
    return full.c_str();
}
