// Parsers of the host's /proc network files.
#include "netcounters.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace so32 {
namespace {

constexpr size_t kMaxFileBytes = 4 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next blank-separated field of `rest`, which loses it; false when none is left.
bool NextField(std::string_view& rest, std::string_view& field) {
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    size_t start = i;
    while (i < rest.size() && !IsBlank(rest[i]))
        ++i;
    field = rest.substr(start, i - start);
    rest.remove_prefix(i);
    return !field.empty();
}

std::string_view FirstField(std::string_view line) {
    std::string_view field;
    NextField(line, field);
    return field;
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

// A value as the kernel writes it, signed or a counter; false for garbled text.
bool ParseValue(std::string_view s, int64_t& out) {
    if (ParseSigned(s, out))
        return true;
    uint64_t u;
    if (!ParseCounter(s, u))
        return false;
    out = static_cast<int64_t>(u);
    return true;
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

} // namespace

KeyedTable::KeyedTable(std::initializer_list<std::span<const KeyedField>> fieldLists) {
    for (std::span<const KeyedField> list : fieldLists) {
        for (const KeyedField& field : list) {
            size_t line = 0;
            while (line < lines_.size() && lines_[line].prefix != field.prefix)
                ++line;
            if (line == lines_.size())
                lines_.emplace_back().prefix = field.prefix;
            fields_.push_back({line, std::string(field.name)});
        }
    }
}

void KeyedTable::Read(std::string_view text) {
    for (Field& field : fields_)
        field.value = 0;
    for (Line& line : lines_)
        line.found = false;
    std::string_view header, values;
    bool have = NextLine(text, header);
    while (have) {
        // Lines of other prefixes are passed over: they never pair with the ones asked for.
        std::string_view prefix = FirstField(header);
        auto asked = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) {
            return prefix.size() == line.prefix.size() + 1 && prefix.back() == ':' &&
                   prefix.starts_with(line.prefix);
        });
        if (asked == lines_.end()) {
            have = NextLine(text, header);
            continue;
        }
        if (!NextLine(text, values))
            break;
        // A header line names the fields, the next line with the same prefix holds their values.
        if (FirstField(values) != prefix || !IsHeader(*asked, header)) {
            header = values;
            continue;
        }
        TakeValues(*asked, values);
        asked->found = true;
        have = NextLine(text, header);
    }
}

// Whether `header` is a header line; its layout is learnt when its text is not the last one's.
bool KeyedTable::IsHeader(Line& line, std::string_view header) {
    if (header == line.header)
        return line.isHeader;
    line.header.assign(header);
    line.at.clear();
    size_t index = static_cast<size_t>(&line - lines_.data());
    size_t position = 0;
    bool numeric = true; // a line of numbers only is a value line
    std::string_view name;
    for (std::string_view rest = header; NextField(rest, name); ++position) {
        if (position == 0)
            continue;
        int64_t probe;
        numeric = numeric && ParseSigned(name, probe);
        for (size_t f = 0; f < fields_.size(); ++f)
            if (fields_[f].line == index && fields_[f].name == name)
                line.at.emplace_back(position, f);
    }
    line.isHeader = position >= 2 && !numeric;
    return line.isHeader;
}

void KeyedTable::TakeValues(const Line& line, std::string_view values) {
    auto at = line.at.begin();
    std::string_view value;
    for (size_t position = 0; at != line.at.end() && NextField(values, value); ++position) {
        for (; at != line.at.end() && at->first == position; ++at) {
            int64_t v;
            if (ParseValue(value, v))
                fields_[at->second].value = v;
        }
    }
}

int64_t KeyedTable::Value(KeyedField asked) const {
    for (const Field& field : fields_)
        if (field.name == asked.name && lines_[field.line].prefix == asked.prefix)
            return field.value;
    return 0;
}

bool KeyedTable::Has(std::string_view prefix) const {
    for (const Line& line : lines_)
        if (line.prefix == prefix)
            return line.found;
    return false;
}

void ParseNetDev(std::string_view text, std::vector<InterfaceBytes>& interfaces) {
    interfaces.clear();
    std::string_view line;
    while (NextLine(text, line)) {
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.find('|') != std::string_view::npos)
            continue;
        std::string_view names = line.substr(0, colon), name, more;
        if (!NextField(names, name) || NextField(names, more))
            continue;
        // Bytes received are the first counter, bytes sent the ninth.
        std::string_view counters = line.substr(colon + 1), counter;
        InterfaceBytes entry;
        bool readable = true;
        int count = 0;
        for (; count < 9 && NextField(counters, counter); ++count) {
            if (count == 0)
                readable = ParseCounter(counter, entry.received);
            else if (count == 8)
                readable = readable && ParseCounter(counter, entry.sent);
        }
        if (count < 9 || !readable)
            continue;
        entry.name = name;
        interfaces.push_back(std::move(entry));
    }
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
