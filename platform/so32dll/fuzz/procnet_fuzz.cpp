// Feeds arbitrary text to the /proc parsers and the record builders.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <os2sock.h>

#include "statrecords.h"
#include "tcproles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    so32::KeyedTable table{so32::kIpStatFields, so32::kTcpSnmpFields, so32::kTcpNetstatFields};
    table.Read(text);
    char ip[IPSTAT_SIZE], iface[IFSTAT_SIZE], tcp[TCPSTAT_SIZE];
    so32::FillIpStat(table, ip);
    so32::FillTcpStat(table, table, tcp);
    std::vector<so32::InterfaceBytes> interfaces;
    so32::ParseNetDev(text, interfaces);
    so32::FillIfStat(interfaces, iface);
    return 0;
}
