// The system of another host. A program told to watch NAME (OS2_REMOTE_HOST=NAME[:PORT]) runs
// on a system of its own, the folder hosts/<NAME> of the local system: its profile keeps that
// host's charts apart, and its LIBPATH finds first the sockets module that reads NAME's agent,
// under the same module name as the local one.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {

std::optional<std::string> RemoteHost() {
    const char* host = std::getenv("OS2_REMOTE_HOST");
    if (!host || !*host)
        return std::nullopt;
    return std::string(host);
}

std::string HostFolderName(std::string_view host) {
    // Letters, digits, '-', '_' and inner dots stay; anything else (':' before a port, the
    // brackets and colons of an IPv6 address, a leading dot) becomes =XX, so no two hosts share
    // a folder and no name leaves hosts/.
    std::string name;
    for (size_t i = 0; i < host.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(host[i]);
        bool plain = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "=%02X", c);
            name += escaped;
        }
    }
    return name;
}

fs::path HostSystemRoot(const fs::path& localRoot) {
    auto host = RemoteHost();
    return host ? localRoot / "hosts" / HostFolderName(*host) : localRoot;
}

fs::path LayerModuleFolder() {
    fs::path lib = LayerLibFolder();
    return RemoteHost() && !lib.empty() ? lib / "snmp" : lib;
}

} // namespace os2::dos
