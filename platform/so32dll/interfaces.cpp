// Classification of host interfaces by their /sys/class/net entries.
#include "interfaces.h"

#include <cstdlib>
#include <sys/stat.h>

#include "netcounters.h"

namespace so32 {
namespace {

constexpr long kArphrdLoopback = 772;

// The name comes from /proc/net/dev: it must not be able to walk out of the class folder.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

bool IsCountedInterface(const InterfaceFacts& facts) {
    if (facts.type == kArphrdLoopback)
        return true;
    return facts.hasDevice && !facts.isBridge && !facts.isTunnel;
}

InterfaceFacts ReadInterfaceFacts(const std::string& classRoot, std::string_view name) {
    InterfaceFacts facts;
    if (!IsPlainName(name))
        return facts;
    std::string dir = classRoot + "/" + std::string(name) + "/";
    std::string type = ReadHostFile(dir + "type");
    facts.type = std::strtol(type.c_str(), nullptr, 10);
    facts.hasDevice = Exists(dir + "device");
    facts.isBridge = Exists(dir + "bridge");
    facts.isTunnel = Exists(dir + "tun_flags");
    return facts;
}

} // namespace so32
