// Reading the system's CONFIG.SYS as the system does at boot: LIBPATH, SET variables, CALL
// statements and the swap file's folder. Lines of any length, NUL bytes and a missing final
// line break are read as they come.
#include "filesnapshot.h"
#include "internal.h"
#include "system.h"
#include <cctype>
#include <mutex>

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

FileSnapshot& ConfigSysText() {
    static Immortal<FileSnapshot> text;
    return *text;
}

// Splits the text at line feeds and drops every carriage return, so CR LF and LF files give the
// same lines. Blank lines in between stay in the result as empty strings.
std::vector<std::string> ReadLines() {
    return ConfigSysText().With(ConfigSysPath().string(), [](std::string_view text) {
        std::vector<std::string> lines;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        // A last line without a line feed still counts, while text that ends in one adds no empty
        // line.
        if (!line.empty())
            lines.push_back(line);
        return lines;
    });
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimLeft(text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// `SET NAME=value`.
std::optional<std::string> SetValue(std::string_view line, std::string_view variable) {
    line = TrimLeft(line);
    // The blank after SET is required, so `SETUP=1` is not read as a SET statement. The length
    // test comes first and keeps line[3] in range.
    if (line.size() < 4 || !EqualNoCase(line.substr(0, 3), "SET") ||
        (line[3] != ' ' && line[3] != '\t'))
        return std::nullopt;
    return StatementValue(line.substr(4), variable);
}

} // namespace

// Gives nothing when the line is not this statement, but an empty string for a bare `KEYWORD=`, so
// callers can tell an emptied value from an absent one.
std::optional<std::string> StatementValue(std::string_view line, std::string_view keyword) {
    line = TrimLeft(line);
    if (line.size() < keyword.size() || !EqualNoCase(line.substr(0, keyword.size()), keyword))
        return std::nullopt;
    std::string_view rest = TrimLeft(line.substr(keyword.size()));
    // Only blanks may stand between the keyword and the `=`: `LIBPATHS=C:\X` does not match
    // LIBPATH, while `LIBPATH = C:\X` gives `C:\X`.
    if (rest.empty() || rest.front() != '=')
        return std::nullopt;
    return std::string(Trim(rest.substr(1)));
}

fs::path ConfigSysPath() {
    std::string name = std::string(1, BootDrive()) + ":\\CONFIG.SYS";
    if (auto host = ToHostPath(name))
        return host->path;
    return {};
}

std::vector<std::string> ConfigPathList(std::string_view variable) {
    std::optional<std::string> value;
    bool libpath = EqualNoCase(variable, "LIBPATH");
    for (const auto& line : ReadLines()) {
        auto found = libpath ? StatementValue(line, "LIBPATH") : SetValue(line, variable);
        // The command processor takes PATH without SET too, as it takes its PATH command.
        if (!found && EqualNoCase(variable, "PATH"))
            found = StatementValue(line, "PATH");
        if (found)
            value = found;
    }
    std::vector<std::string> folders;
    if (!value)
        return folders;
    std::string folder;
    for (char c : *value + ";") {
        if (c == ';') {
            std::string_view entry = Trim(folder);
            if (!entry.empty())
                folders.emplace_back(entry);
            folder.clear();
        } else {
            folder += c;
        }
    }
    return folders;
}

std::vector<std::string> ConfigStatements(std::string_view keyword) {
    std::vector<std::string> values;
    for (const auto& line : ReadLines())
        if (auto value = StatementValue(line, keyword))
            values.push_back(*value);
    return values;
}

// The first SWAPPATH line decides, even when it yields no name. The folder ends at the first white
// space: `SWAPPATH=C:\OS2 2048 4096` gives `C:\OS2\swapper.dat`.
std::string SwapFileName() {
    for (const auto& line : ReadLines()) {
        if (line.size() < 8 || !EqualNoCase(std::string_view(line).substr(0, 8), "SWAPPATH"))
            continue;
        auto eq = line.find('=');
        if (eq == std::string::npos)
            return {};
        std::string_view rest = TrimLeft(std::string_view(line).substr(eq + 1));
        size_t end = 0;
        while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end])))
            ++end;
        std::string folder(rest.substr(0, end));
        if (folder.empty())
            return {};
        // Keeps a root folder from getting two backslashes: `C:\` becomes `C:` and then
        // `C:\swapper.dat`.
        if (folder.back() == '\\')
            folder.pop_back();
        return folder + "\\swapper.dat";
    }
    return {};
}

namespace {

// Where the swap file is: the host path of the name SWAPPATH gives, kept with that name and
// the system it is in. Host paths are compared ignoring case, and when folders on the way
// change, a name's host path changes only the case of its components: a kept one compares as
// a fresh one would. Another name or another system is translated again, and so is a name
// that does not say its drive and folder, whose place follows the current directory.
struct SwapPlace {
    std::mutex lock;
    fs::path root;
    std::string name;
    std::string host; // lexically normal; empty when the name has no host path
};

SwapPlace& KeptSwapPlace() {
    static Immortal<SwapPlace> place;
    return *place;
}

} // namespace

bool IsSwapFile(const fs::path& hostPath) {
    // Every file query asks; only a file of that name makes it worth reading CONFIG.SYS.
    if (!EqualNoCase(hostPath.filename().string(), "swapper.dat"))
        return false;
    std::string name = SwapFileName();
    if (name.empty())
        return false;
    fs::path root = SystemRoot();
    auto& place = KeptSwapPlace();
    std::lock_guard guard(place.lock);
    bool fromRoot = name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    if (!fromRoot || place.host.empty() || name != place.name || root != place.root) {
        auto host = ToHostPath(name);
        // A name on a drive that is not there yet is translated again at the next query.
        place.host = host ? host->path.lexically_normal().string() : std::string();
        place.name = name;
        place.root = root;
    }
    return !place.host.empty() && EqualNoCase(place.host, hostPath.lexically_normal().string());
}

} // namespace os2::dos
