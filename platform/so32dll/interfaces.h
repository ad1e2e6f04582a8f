// Which host interfaces the module reports: loopback and the physical ones. Virtual devices
// that carry the same packets again (bridges, veth pairs, tunnels, container devices) are left
// out, so a packet is counted once.
#pragma once

#include <string>
#include <string_view>

namespace so32 {

// What /sys/class/net/<name>/ says about one interface.
struct InterfaceFacts {
    long type = 0;          // ARPHRD_* of the "type" entry
    bool hasDevice = false; // a "device" link: backed by hardware
    bool isBridge = false;  // a "bridge" folder
    bool isTunnel = false;  // a "tun_flags" entry
};

bool IsCountedInterface(const InterfaceFacts& facts);

// Facts of the named interface under the given class folder (normally /sys/class/net).
// A name that is not a plain interface name yields no facts (an interface that is not counted).
InterfaceFacts ReadInterfaceFacts(const std::string& classRoot, std::string_view name);

} // namespace so32
