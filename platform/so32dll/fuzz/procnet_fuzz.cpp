// Feeds arbitrary text to the /proc parsers and the record builders. A table that read another
// text before must read this one as a table reading it first does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include <os2sock.h>

#include "statrecords.h"
#include "tcproles.h"

namespace {

so32::KeyedTable AllFields() {
    return {so32::kIpStatFields, so32::kTcpSnmpFields, so32::kTcpNetstatFields};
}

bool SameReading(const so32::KeyedTable& a, const so32::KeyedTable& b) {
    using Fields = std::span<const so32::KeyedField>;
    for (Fields list : {Fields(so32::kIpStatFields), Fields(so32::kTcpSnmpFields),
                        Fields(so32::kTcpNetstatFields)})
        for (const so32::KeyedField& field : list)
            if (a.Value(field) != b.Value(field) || a.Has(field.prefix) != b.Has(field.prefix))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    so32::KeyedTable table = AllFields(), warm = AllFields();
    table.Read(text);
    warm.Read(text.substr(size / 2));
    warm.Read(text);
    if (!SameReading(table, warm))
        std::abort();
    char ip[IPSTAT_SIZE], iface[IFSTAT_SIZE], tcp[TCPSTAT_SIZE];
    so32::FillIpStat(table, ip);
    so32::FillTcpStat(table, table, tcp);
    std::vector<so32::InterfaceBytes> interfaces;
    so32::ParseNetDev(text, interfaces);
    so32::FillIfStat(interfaces, iface);
    return 0;
}
