// The host's network counters as the sockets module reads them: the keyed tables of
// /proc/net/snmp and /proc/net/netstat, and the per-interface byte counts of /proc/net/dev.
// The parsers take the file's text and never trust it: short, long, truncated or garbled
// lines are skipped or read as far as they make sense.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace so32 {

// "Prefix" -> field name -> value, from the header/value line pairs of snmp-style files.
using KeyedTable = std::map<std::string, std::map<std::string, int64_t, std::less<>>, std::less<>>;

KeyedTable ParseKeyedTable(std::string_view text);
// The same into a table of an earlier reading: a text of the same fields allocates nothing.
void ParseKeyedTable(std::string_view text, KeyedTable& table);
// The value of one field, 0 when the file did not have it.
int64_t TableValue(const KeyedTable& table, std::string_view prefix, std::string_view field);

struct InterfaceBytes {
    std::string name;
    uint64_t received = 0;
    uint64_t sent = 0;
};

std::vector<InterfaceBytes> ParseNetDev(std::string_view text);

// A counter as the stack kept it: its low 32 bits, wrapping.
inline uint32_t Low32(int64_t v) {
    return static_cast<uint32_t>(static_cast<uint64_t>(v));
}

// Whole contents of a small host file (at most a few MiB); empty when it cannot be read.
std::string ReadHostFile(const std::string& path);

} // namespace so32
