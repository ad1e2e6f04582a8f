// The watched host's name and the chart titles that carry it.
#include "remotehost.h"

#include <map>
#include <string>

namespace {

// Set once on the main thread before any feeder starts; never destroyed, as feeders may still
// run while the program ends.
std::string& watched = *new std::string;

// A host name, an IPv4 address or a bracketed IPv6 one, with an optional port, as net-snmp
// names an agent: no blanks, no control characters, no option.
bool CanBeHost(const std::string& name) {
    if (name.empty() || name.size() > 255 || name[0] == '-' || name[0] == ':')
        return false;
    for (unsigned char c : name)
        if (c <= ' ' || c >= 0x7F)
            return false;
    return true;
}

} // namespace

BOOL WatchRemoteHost(PCSZ name) {
    if (!name || !CanBeHost(name))
        return FALSE;
    watched = name;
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
        full = std::string(title) + " - " + watched;
    return full.c_str();
}
