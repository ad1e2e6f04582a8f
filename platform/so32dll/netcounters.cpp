// Parsers of the host's /proc network files.
#include "netcounters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <iterator>

namespace so32 {
namespace {

constexpr size_t kMaxFileBytes = 4 << 20;

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    SplitFields(line, fields);
    return fields;
}

bool ParseSigned(std::string_view s, int64_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Counters above 2^63 still come out right in their low 32 bits, which is all the module keeps.
bool ParseCounter(std::string_view s, uint64_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The next line of `text`, which loses it; false at its end.
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty())
        return false;
    size_t end = text.find('\n');
    line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return true;
}

// The text's values go into the table, over those of the fields it has already; the number of
// values the text held.
size_t ParseInto(std::string_view text, KeyedTable& table) {
    size_t values = 0;
    std::vector<std::string_view> names, fields;
    std::string_view line, next;
    bool have = NextLine(text, line);
    // A header line names the fields, the next line with the same prefix holds their values.
    while (have && NextLine(text, next)) {
        SplitFields(line, names);
        SplitFields(next, fields);
        bool header =
            names.size() >= 2 && !fields.empty() && names[0] == fields[0] && names[0].back() == ':';
        int64_t probe;
        bool numeric = true;
        for (size_t k = 1; header && k < names.size(); ++k)
            numeric = numeric && ParseSigned(names[k], probe);
        if (!header || numeric) {
            line = next;
            continue;
        }
        std::string_view prefix = names[0].substr(0, names[0].size() - 1);
        auto p = table.find(prefix);
        if (p == table.end())
            p = table.emplace(std::string(prefix), KeyedTable::mapped_type{}).first;
        for (size_t k = 1; k < names.size() && k < fields.size(); ++k) {
            int64_t v;
            if (!ParseSigned(fields[k], v)) {
                uint64_t u;
                if (!ParseCounter(fields[k], u))
                    continue;
                v = static_cast<int64_t>(u);
            }
            auto f = p->second.find(names[k]);
            if (f == p->second.end())
                p->second.emplace(std::string(names[k]), v);
            else
                f->second = v;
            ++values;
        }
        have = NextLine(text, line);
    }
    return values;
}

size_t FieldCount(const KeyedTable& table) {
    size_t n = 0;
    for (const auto& [prefix, fields] : table)
        n += fields.size();
    return n;
}

} // namespace

KeyedTable ParseKeyedTable(std::string_view text) {
    KeyedTable table;
    ParseInto(text, table);
    return table;
}

void ParseKeyedTable(std::string_view text, KeyedTable& table) {
    // A text of other fields than the table's, or of one field twice, is read afresh.
    if (ParseInto(text, table) != FieldCount(table)) {
        table.clear();
        ParseInto(text, table);
    }
}

int64_t TableValue(const KeyedTable& table, std::string_view prefix, std::string_view field) {
    auto p = table.find(prefix);
    if (p == table.end())
        return 0;
    auto f = p->second.find(field);
    return f == p->second.end() ? 0 : f->second;
}

std::vector<InterfaceBytes> ParseNetDev(std::string_view text) {
    std::vector<InterfaceBytes> result;
    for (std::string_view line : SplitLines(text)) {
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.find('|') != std::string_view::npos)
            continue;
        std::vector<std::string_view> name = SplitFields(line.substr(0, colon));
        std::vector<std::string_view> fields = SplitFields(line.substr(colon + 1));
        if (name.size() != 1 || fields.size() < 9)
            continue;
        InterfaceBytes entry;
        if (!ParseCounter(fields[0], entry.received) || !ParseCounter(fields[8], entry.sent))
            continue;
        entry.name = std::string(name[0]);
        result.push_back(std::move(entry));
    }
    return result;
}

// Through the system's calls: a C++ stream would set up the standard library's locale, most
// of that library's pages, for one small file.
std::string ReadHostFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char chunk[4096];
    while (text.size() < kMaxFileBytes) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

} // namespace so32
