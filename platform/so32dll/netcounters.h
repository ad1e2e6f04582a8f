// The host's network counters as the sockets module reads them: the keyed tables of
// /proc/net/snmp and /proc/net/netstat, and the per-interface byte counts of /proc/net/dev.
// The parsers take the file's text and never trust it: short, long, truncated or garbled
// lines are skipped or read as far as they make sense.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace so32 {

// One field of an snmp-style file: the prefix of its header/value line pair, without the colon,
// and its name in the header line.
struct KeyedField {
    std::string_view prefix;
    std::string_view name;
};

// The values of chosen fields of an snmp-style file, read from one text after another. The
// layout of each header line is kept while the line's text stays the same, so a reading
// compares that line and walks its value line only as far as the last field asked for; a
// header that changes (a kernel upgrade, a module loaded) is learnt again. Once the lines
// have been seen, a reading allocates nothing.
class KeyedTable {
  public:
    // The fields of every list given, each list most often one record's.
    KeyedTable(std::initializer_list<std::span<const KeyedField>> fieldLists);

    // The values of `text`: a field its pairs do not have, or whose value is garbled, reads 0.
    // When a prefix has two pairs, the later one's values win.
    void Read(std::string_view text);

    // The value of a field asked for in the last reading; 0 when the text did not have it.
    int64_t Value(KeyedField field) const;
    // Whether the last text had a header/value pair of that prefix.
    bool Has(std::string_view prefix) const;

  private:
    struct Line;
    bool IsHeader(Line& line, std::string_view header);
    void TakeValues(const Line& line, std::string_view values);

    struct Field {
        size_t line; // index into lines_
        std::string name;
        int64_t value = 0;
    };
    struct Line {
        std::string prefix;
        std::string header; // text of the header line last seen, whose layout follows
        bool isHeader = false;
        // Positions in the line (the prefix is 0) of the fields asked for, in order, each
        // with its index into fields_.
        std::vector<std::pair<size_t, size_t>> at;
        bool found = false;
    };
    std::vector<Line> lines_;
    std::vector<Field> fields_;
};

struct InterfaceBytes {
    std::string name;
    uint64_t received = 0;
    uint64_t sent = 0;
};

// The interfaces of a /proc/net/dev text into `interfaces`, whose room is used again; an
// interface's name (at most 15 characters) fits inside its string.
void ParseNetDev(std::string_view text, std::vector<InterfaceBytes>& interfaces);

// A counter as the stack kept it: its low 32 bits, wrapping.
inline uint32_t Low32(int64_t v) {
    return static_cast<uint32_t>(static_cast<uint64_t>(v));
}

// Whole contents of a small host file (at most a few MiB); empty when it cannot be read.
std::string ReadHostFile(const std::string& path);

} // namespace so32
