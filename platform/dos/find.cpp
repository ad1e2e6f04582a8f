// DosFindFirst / DosFindNext / DosFindClose: a search takes a snapshot of the matching entries
// of one folder and hands them out in as many calls as the caller's buffers need.
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "internal.h"
#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

struct Entry {
    std::string name;
    FILESTATUS3 status;
};

struct Searches {
    std::mutex lock;
    std::map<HDIR, std::deque<Entry>> open;
    HDIR next = 2; // HDIR_SYSTEM is 1
};

Searches& Table() {
    static Immortal<Searches> table;
    return *table;
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Match(std::string_view pattern, std::string_view name) {
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Match(pattern.substr(1), name.substr(skip)))
                return true;
        return false;
    }
    if (name.empty())
        return false;
    if (pattern[0] != '?' && Lower(pattern[0]) != Lower(name[0]))
        return false;
    return Match(pattern.substr(1), name.substr(1));
}

bool MatchName(std::string pattern, const std::string& name) {
    if (pattern == "*.*")
        pattern = "*"; // also names without a dot, as the system has always done
    return Match(pattern, name);
}

// Hidden, system and directory entries only when asked for.
bool Wanted(const FILESTATUS3& status, ULONG attributes) {
    ULONG special = status.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY);
    return (special & ~attributes) == 0;
}

APIRET Collect(std::string_view name, ULONG attributes, std::deque<Entry>& entries) {
    std::string text(name);
    size_t cut = text.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "." : text.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    if (pattern.empty())
        return ERROR_NO_MORE_FILES;
    if (folder.size() == 2 && folder[1] == ':')
        folder += ".";
    APIRET error = NO_ERROR;
    bool wild = pattern.find_first_of("*?") != std::string::npos;
    if (!wild) {
        // One name: the case-insensitive lookup, which also knows the swap file.
        auto one = ToHostPath(folder + (folder.ends_with('\\') ? "" : "\\") + pattern, &error);
        if (!one)
            return error == ERROR_INVALID_DRIVE ? ERROR_PATH_NOT_FOUND : error;
        if (!one->parentExists)
            return ERROR_PATH_NOT_FOUND;
        Entry entry;
        if (QueryStatus(*one, entry.status) != NO_ERROR)
            return ERROR_NO_MORE_FILES;
        entry.name = one->path.filename().string();
        if (Wanted(entry.status, attributes))
            entries.push_back(entry);
        return entries.empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
    }
    auto host = ToHostPath(folder, &error);
    if (!host)
        return error == ERROR_INVALID_DRIVE ? ERROR_PATH_NOT_FOUND : error;
    if (!host->exists || !fs::is_directory(host->path))
        return ERROR_PATH_NOT_FOUND;
    std::error_code ec;
    for (fs::directory_iterator it(host->path, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!MatchName(pattern, name))
            continue;
        struct stat st;
        if (::stat(it->path().c_str(), &st) != 0)
            continue;
        Entry entry{name, {}};
        FillStatus(it->path(), st, entry.status);
        if (Wanted(entry.status, attributes))
            entries.push_back(entry);
    }
    return entries.empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
}

constexpr size_t kNameOffset = offsetof(FILEFINDBUF3, achName);

size_t EntrySize(const Entry& entry) {
    size_t size = kNameOffset + entry.name.size() + 1;
    return (size + alignof(FILEFINDBUF3) - 1) / alignof(FILEFINDBUF3) * alignof(FILEFINDBUF3);
}

// Moves as many entries as fit (at most *pcFound) into the buffer.
APIRET Hand(std::deque<Entry>& entries, PVOID buffer, ULONG cbBuf, PULONG pcFound) {
    ULONG wanted = *pcFound ? *pcFound : 1;
    ULONG given = 0;
    auto* out = static_cast<BYTE*>(buffer);
    size_t used = 0;
    FILEFINDBUF3* previous = nullptr;
    while (!entries.empty() && given < wanted) {
        const Entry& entry = entries.front();
        if (entry.name.size() >= CCHMAXPATHCOMP) {
            entries.pop_front();
            continue;
        }
        size_t need = kNameOffset + entry.name.size() + 1;
        if (used + need > cbBuf)
            break;
        auto* record = reinterpret_cast<FILEFINDBUF3*>(out + used);
        std::memset(record, 0, need);
        record->fdateCreation = entry.status.fdateCreation;
        record->ftimeCreation = entry.status.ftimeCreation;
        record->fdateLastAccess = entry.status.fdateLastAccess;
        record->ftimeLastAccess = entry.status.ftimeLastAccess;
        record->fdateLastWrite = entry.status.fdateLastWrite;
        record->ftimeLastWrite = entry.status.ftimeLastWrite;
        record->cbFile = entry.status.cbFile;
        record->cbFileAlloc = entry.status.cbFileAlloc;
        record->attrFile = entry.status.attrFile;
        record->cchName = static_cast<UCHAR>(entry.name.size());
        std::memcpy(record->achName, entry.name.c_str(), entry.name.size() + 1);
        if (previous)
            previous->oNextEntryOffset = static_cast<ULONG>(reinterpret_cast<BYTE*>(record) -
                                                            reinterpret_cast<BYTE*>(previous));
        previous = record;
        used += EntrySize(entry);
        ++given;
        entries.pop_front();
    }
    *pcFound = given;
    if (given == 0)
        return entries.empty() ? ERROR_NO_MORE_FILES : ERROR_BUFFER_OVERFLOW;
    return NO_ERROR;
}

} // namespace

void ResetSearchHandles() {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.open.clear();
}

} // namespace os2::dos

APIRET APIENTRY DosFindFirst(PCSZ pszSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf,
                             ULONG cbBuf, PULONG pcFound, ULONG ulInfoLevel) {
    if (!pszSpec || !phdir || !pfindbuf || !pcFound)
        return ERROR_INVALID_PARAMETER;
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    auto& table = os2::dos::Table();
    HDIR handle = *phdir;
    {
        std::lock_guard guard(table.lock);
        if (handle == HDIR_CREATE)
            handle = table.next++;
        else if (handle != HDIR_SYSTEM && !table.open.count(handle))
            return ERROR_INVALID_HANDLE;
        table.open.erase(handle); // a new search on a handle ends its old one
    }
    std::deque<os2::dos::Entry> entries;
    APIRET rc = os2::dos::Collect(pszSpec, flAttribute, entries);
    if (rc != NO_ERROR) {
        *pcFound = 0;
        return rc;
    }
    rc = os2::dos::Hand(entries, pfindbuf, cbBuf, pcFound);
    if (rc != NO_ERROR)
        return rc;
    std::lock_guard guard(table.lock);
    table.open[handle] = std::move(entries);
    *phdir = handle;
    return NO_ERROR;
}

APIRET APIENTRY DosFindNext(HDIR hdir, PVOID pfindbuf, ULONG cbBuf, PULONG pcFound) {
    if (!pfindbuf || !pcFound)
        return ERROR_INVALID_PARAMETER;
    auto& table = os2::dos::Table();
    std::lock_guard guard(table.lock);
    auto it = table.open.find(hdir);
    if (it == table.open.end())
        return ERROR_INVALID_HANDLE;
    return os2::dos::Hand(it->second, pfindbuf, cbBuf, pcFound);
}

APIRET APIENTRY DosFindClose(HDIR hdir) {
    auto& table = os2::dos::Table();
    std::lock_guard guard(table.lock);
    if (hdir == HDIR_SYSTEM) {
        table.open.erase(hdir);
        return NO_ERROR;
    }
    return table.open.erase(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
