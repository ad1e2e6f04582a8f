// Record layout of the statistics requests over the host's counters.
#include "statrecords.h"

#include <cstring>
#include <set>

#include <os2sock.h>

#include "interfaces.h"

namespace so32 {

void FillIpStat(const KeyedTable& snmp, char* record) {
    std::memset(record, 0, IPSTAT_SIZE);
    SockStatPut32(record, IPSTAT_PKTS_RECEIVED, Low32(snmp.Value(kIpReceived)));
    SockStatPut32(record, IPSTAT_PKTS_SENT, Low32(snmp.Value(kIpSent)));
}

void FillIfStat(const std::vector<InterfaceBytes>& interfaces, char* record) {
    std::memset(record, 0, IFSTAT_SIZE);
    for (size_t i = 0; i < interfaces.size(); ++i) {
        int entry = IFSTAT_ENTRY(i < IFSTAT_ENTRIES ? i : IFSTAT_ENTRIES - 1);
        SockStatPut16(record, entry + IFSTAT_IN_USE, 1);
        SockStatPut32(record, entry + IFSTAT_BYTES_RECEIVED,
                      SockStatGet32(record, entry + IFSTAT_BYTES_RECEIVED) +
                          static_cast<ULONG>(interfaces[i].received));
        SockStatPut32(record, entry + IFSTAT_BYTES_SENT,
                      SockStatGet32(record, entry + IFSTAT_BYTES_SENT) +
                          static_cast<ULONG>(interfaces[i].sent));
    }
}

std::vector<InterfaceBytes> CountedInterfaces(std::string_view netDev,
                                              const std::string& classRoot) {
    std::vector<InterfaceBytes> counted;
    std::set<std::string> seen;
    for (InterfaceBytes& entry : ParseNetDev(netDev)) {
        if (!seen.insert(entry.name).second)
            continue;
        if (IsCountedInterface(ReadInterfaceFacts(classRoot, entry.name)))
            counted.push_back(std::move(entry));
    }
    return counted;
}

std::vector<InterfaceBytes> InterfaceClassifier::Counted(std::string_view netDev) {
    std::vector<InterfaceBytes> all = ParseNetDev(netDev);
    bool same = all.size() == names_.size();
    for (size_t i = 0; same && i < all.size(); ++i)
        same = all[i].name == names_[i];
    if (!same) {
        names_.clear();
        counted_.clear();
        std::set<std::string> seen;
        for (const InterfaceBytes& entry : all) {
            names_.push_back(entry.name);
            counted_.push_back(seen.insert(entry.name).second &&
                               IsCountedInterface(ReadInterfaceFacts(classRoot_, entry.name)));
        }
    }
    std::vector<InterfaceBytes> counted;
    for (size_t i = 0; i < all.size(); ++i)
        if (counted_[i])
            counted.push_back(std::move(all[i]));
    return counted;
}

} // namespace so32
