// Fills the IP and interface statistics records of the sockets library from the host's
// counters, each cut to its low 32 bits so that it wraps as the stack's own counters did (the
// interface table carries the high halves as well).
// The TCP record is tcproles.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcounters.h"

namespace so32 {

// IP packets received and sent, of /proc/net/snmp.
constexpr KeyedField kIpReceived{"Ip", "InReceives"};
constexpr KeyedField kIpSent{"Ip", "OutRequests"};
constexpr KeyedField kIpStatFields[] = {kIpReceived, kIpSent};
void FillIpStat(const KeyedTable& snmp, char* record);
// One entry in use per interface, bytes received and sent, each entry's counts in 64 bits (the
// low halves where the stack had them, the high ones beside: IFSTAT_WIDE). Interfaces beyond
// the table's entries are added into its last entry, so the sums stay whole.
void FillIfStat(const std::vector<InterfaceBytes>& interfaces, char* record);
// Adds bytes to entry `i` of a table filled so far (cleared, or by earlier calls), which is
// then in use.
void AddIfStatBytes(char* record, int i, uint64_t received, uint64_t sent);

// The interfaces of a /proc/net/dev text that are counted, each name once, with each
// interface's class kept until the list of interface names changes: an interface keeps its
// kind while it exists, and one that comes or goes changes the list.
class InterfaceClassifier {
  public:
    explicit InterfaceClassifier(std::string classRoot) : classRoot_(std::move(classRoot)) {}
    // Valid until the next call; a list of the same interfaces allocates nothing.
    const std::vector<InterfaceBytes>& Counted(std::string_view netDev);

  private:
    std::string classRoot_;
    std::vector<std::string> names_;
    std::vector<bool> counted_;
    std::vector<InterfaceBytes> interfaces_;
};

} // namespace so32
