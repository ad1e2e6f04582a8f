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

namespace {

void AddWide(char* record, int low, int high, uint64_t bytes) {
    uint64_t sum =
        (uint64_t(SockStatGet32(record, high)) << 32 | SockStatGet32(record, low)) + bytes;
    SockStatPut32(record, low, static_cast<ULONG>(sum));
    SockStatPut32(record, high, static_cast<ULONG>(sum >> 32));
}

} // namespace

void AddIfStatBytes(char* record, int i, uint64_t received, uint64_t sent) {
    int entry = IFSTAT_ENTRY(i < IFSTAT_ENTRIES ? i : IFSTAT_ENTRIES - 1);
    SockStatPut16(record, 0, IFSTAT_WIDE);
    SockStatPut16(record, entry + IFSTAT_IN_USE, 1);
    AddWide(record, entry + IFSTAT_BYTES_RECEIVED, entry + IFSTAT_BYTES_RECEIVED_HIGH, received);
    AddWide(record, entry + IFSTAT_BYTES_SENT, entry + IFSTAT_BYTES_SENT_HIGH, sent);
}

void FillIfStat(const std::vector<InterfaceBytes>& interfaces, char* record) {
    std::memset(record, 0, IFSTAT_SIZE);
    for (size_t i = 0; i < interfaces.size(); ++i)
        AddIfStatBytes(record, int(i), uint64_t(interfaces[i].received),
                       uint64_t(interfaces[i].sent));
}

const std::vector<InterfaceBytes>& InterfaceClassifier::Counted(std::string_view netDev) {
    ParseNetDev(netDev, interfaces_);
    bool same = interfaces_.size() == names_.size();
    for (size_t i = 0; same && i < interfaces_.size(); ++i)
        same = interfaces_[i].name == names_[i];
    if (!same) {
        names_.clear();
        counted_.clear();
        std::set<std::string> seen;
        for (const InterfaceBytes& entry : interfaces_) {
            names_.push_back(entry.name);
            counted_.push_back(seen.insert(entry.name).second &&
                               IsCountedInterface(ReadInterfaceFacts(classRoot_, entry.name)));
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < interfaces_.size(); ++i)
        if (counted_[i])
            std::swap(interfaces_[kept++], interfaces_[i]);
    interfaces_.resize(kept);
    return interfaces_;
}

} // namespace so32
