// OS/2 names and host paths: drive letters, backslashes, case-insensitive lookup that keeps the
// case of new names, `..` held at the drive's root, and the way back to an OS/2 name.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "internal.h"
#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

// Turns an OS/2 name into a host path and back. A name is first parsed into a drive letter and
// components, with the current directory filled in where the name leaves it out; the components
// are then matched against the host's folders one at a time. TranslateName joins the two steps and
// puts the translation cache in front of them, and ToHostPath wraps it for callers that want a
// value. The way back, ToOs2Name, compares the path with the system root as text, and also
// supplies the current directory that parsing needs.
struct ParsedName {
    char drive = 0;
    std::vector<std::string> components;
};

bool BadCharacter(unsigned char c) {
    return c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"';
}

// Leading, trailing and repeated separators give no empty parts: "\A\\B/" yields A and B. The last
// part may have no separator after it, hence the flush after the loop.
std::vector<std::string> SplitComponents(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (!part.empty())
            parts.push_back(part);
        part.clear();
    };
    for (char c : text) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return parts;
}

// Applies `.` and `..`; `..` at the root stays at the root.
void Append(std::vector<std::string>& into, const std::vector<std::string>& parts) {
    for (const auto& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!into.empty())
                into.pop_back();
            continue;
        }
        into.push_back(part);
    }
}

// Relies on CurrentDirectory starting with a letter and a colon even when it fails, so index 0 is
// the drive and the path begins at index 2.
ParsedName CurrentName() {
    std::string current = CurrentDirectory();
    ParsedName name;
    name.drive = current[0];
    Append(name.components, SplitComponents(current.substr(2)));
    return name;
}

// `error` may be null, and is left alone on success.
std::optional<ParsedName> Parse(std::string_view text, APIRET* error) {
    auto fail = [&](APIRET code) -> std::optional<ParsedName> {
        if (error)
            *error = code;
        return std::nullopt;
    };
    if (text.empty())
        return fail(ERROR_PATH_NOT_FOUND);
    for (unsigned char c : text)
        if (BadCharacter(c))
            return fail(ERROR_INVALID_NAME);
    ParsedName name;
    std::string_view rest = text;
    if (text.size() >= 2 && text[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(text[0])))
            return fail(ERROR_INVALID_DRIVE);
        name.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        rest = text.substr(2);
    }
    bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!absolute) {
        // Only the current drive has a current directory. With C:\A\B current, "X" and "C:X"
        // become C:\A\B\X and "..\X" becomes C:\A\X, while "D:X" starts at the root and becomes
        // D:\X.
        ParsedName current = CurrentName();
        if (!name.drive || name.drive == current.drive) {
            name.drive = current.drive;
            name.components = current.components;
        }
    } else if (!name.drive) {
        name.drive = CurrentName().drive;
    }
    Append(name.components, SplitComponents(rest));
    return name;
}

// The entry of `folder` whose name equals `component` ignoring case; the exact name first.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& component) {
    // lstat does not follow links, so a link whose target is gone still counts as an entry.
    struct stat st;
    if (::lstat((folder / component).c_str(), &st) == 0)
        return component;
    std::error_code ec;
    // If several entries differ only in case and none is exact, the first one the host lists wins.
    // A folder that cannot be read counts as not having the entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, component))
            return entry;
    }
    return std::nullopt;
}

bool IsDirectory(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

namespace {

// Resolves a parsed name component by component; `decidedIn` gets the host folder whose
// listing decided the outcome (the last one looked into).
std::optional<HostNameText> Resolve(const ParsedName& name, std::string& decidedIn, APIRET* error) {
    // Preparing the system root makes the boot drive's folder, so it must come before the drive is
    // looked up. Z: is the host's own root and does not need it.
    if (name.drive != 'Z')
        SystemRoot();
    auto drive = DriveFolder(name.drive);
    if (!drive) {
        if (error)
            *error = ERROR_INVALID_DRIVE;
        return std::nullopt;
    }
    fs::path path = *drive;
    decidedIn = path.string();
    bool exists = true;
    bool parentExists = true;
    for (size_t i = 0; i < name.components.size(); ++i) {
        const std::string& component = name.components[i];
        if (exists && IsDirectory(path)) {
            // Moves only when a folder is really searched, so after a miss it stays at the deepest
            // folder that exists. That is the folder whose change could alter the answer.
            decidedIn = path.string();
            if (auto found = FindEntry(path, component)) {
                path /= *found;
                continue;
            }
        }
        // Nothing of that name: the rest keeps the case given.
        bool last = i + 1 == name.components.size();
        // With only C:\A there, C:\A\F gives true, since F is the last component. C:\A\B\F gives
        // false at B, which is not last, and again at F, because `exists` is false by then.
        parentExists = exists && IsDirectory(path) && last;
        exists = false;
        path /= component;
    }
    if (exists && !name.components.empty())
        parentExists = true;
    return HostNameText{path.string(), exists, parentExists};
}

} // namespace

bool TranslateName(std::string_view os2Name, HostNameText& out, APIRET* error) {
    // Only names that say their drive mean the same whatever the current directory; Z: is the
    // host's own tree, whose folders (/proc, /sys) do not all keep honest times.
    bool cacheable = os2Name.size() >= 3 && os2Name[1] == ':' &&
                     (os2Name[2] == '\\' || os2Name[2] == '/') &&
                     std::toupper(static_cast<unsigned char>(os2Name[0])) != 'Z';
    // The key is the name as spelled, so "C:\A" and "c:\a" have an entry each. A hit may skip the
    // checks in Parse, since a name is stored only after it has passed them.
    if (cacheable && LookUpTranslation(os2Name, out))
        return true;
    auto name = Parse(os2Name, error);
    if (!name)
        return false;
    std::string decidedIn;
    auto host = Resolve(*name, decidedIn, error);
    if (!host)
        return false;
    if (cacheable)
        RememberTranslation(os2Name, *host, decidedIn);
    out.path.assign(host->path);
    out.exists = host->exists;
    out.parentExists = host->parentExists;
    return true;
}

std::optional<HostName> ToHostPath(std::string_view os2Name, APIRET* error) {
    static thread_local HostNameText text;
    if (!TranslateName(os2Name, text, error))
        return std::nullopt;
    return HostName{text.path, text.exists, text.parentExists};
}

std::string ToOs2Name(const fs::path& hostPath) {
    std::error_code ec;
    fs::path path = fs::absolute(hostPath, ec).lexically_normal();
    fs::path root = fs::path(SystemRoot()).lexically_normal();
    auto under = [](const fs::path& inner, const fs::path& outer) -> std::optional<fs::path> {
        auto rel = inner.lexically_relative(outer);
        // An unrelated path comes out as "..", which means it lies outside the root.
        if (rel.empty() || *rel.begin() == "..")
            return std::nullopt;
        return rel;
    };
    std::string text;
    if (auto rel = under(path, root); rel && rel->begin() != rel->end()) {
        std::string first = rel->begin()->string();
        // With the root at /r, /r/C/OS2 becomes C:\OS2. /r/profile has no one-letter upper-case
        // folder in front, so it falls through to Z:\r\profile.
        if (first.size() == 1 && std::isupper(static_cast<unsigned char>(first[0])) &&
            first[0] != 'Z' && DriveFolder(first[0])) {
            text = first + ":";
            bool any = false;
            for (auto it = std::next(rel->begin()); it != rel->end(); ++it) {
                if (it->empty() || *it == ".")
                    continue;
                text += "\\" + it->string();
                any = true;
            }
            return any ? text : text + "\\";
        }
    }
    text = "Z:";
    bool any = false;
    for (const auto& part : path.relative_path()) {
        if (part.empty())
            continue;
        text += "\\" + part.string();
        any = true;
    }
    return any ? text : text + "\\";
}

// Works for names that do not exist too: the parts found get the case they have on disk, the rest
// keep the case given.
std::optional<std::string> FullName(std::string_view os2Name) {
    auto host = ToHostPath(os2Name);
    if (!host)
        return std::nullopt;
    return ToOs2Name(host->path);
}

std::string CurrentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec)
        return "Z:\\";
    return ToOs2Name(cwd);
}

} // namespace os2::dos
