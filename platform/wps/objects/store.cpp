// The desktop folder's object store (see store.h).
#include "store.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "hostfile.h"
#include "setup.h"
#include "system.h"

namespace os2::wps {
namespace {

// Keeps each desktop object in a file of its own, written as a setup string by FormatSetup() and
// read back by ParseSetup(). The file name is derived from the object id, so LoadObject(),
// SaveObject() and DeleteObject() reach a record without a search. The handle is computed from the
// id as well and is not stored, which keeps it the same from one process to the next.
struct StreamCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

std::string DesktopFolder() {
    ULONG drive = 3;
    DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof(drive));
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\Desktop";
}

// The desktop folder that the store itself made, kept in the layer's settings: it goes again
// with the last object, where nothing else was put in it.
const char* const kFolderMade = "DesktopFolderMade";

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Object ids are compared without case, as the file names that hold them are; anything
// but letters and digits is spelt out so that an id never names another folder.
std::string FileNameOfId(const std::string& objectId) {
    static const char hex[] = "0123456789ABCDEF";
    std::string name;
    for (char c : Upper(objectId)) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u)) {
            name += c;
        } else {
            // "<A>" becomes "_3CA_3E.obj". The underscore itself is spelt "_5F", so two different
            // ids cannot end up with the same name.
            name += '_';
            name += hex[u >> 4];
            name += hex[u & 15];
        }
    }
    return DesktopFolder() + "\\" + name + ".obj";
}

std::optional<ObjectRecord> ReadRecord(const std::string& fileName) {
    Stream in(DosOpenStream(fileName.c_str(), "rb"));
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in.get())) > 0)
        text.append(buffer, n);
    SetupValues values = ParseSetup(text);
    // Reading a missing key yields an empty string, so a file without an id, even an empty one, is
    // no record.
    if (values["OBJECTID"].empty())
        return std::nullopt;
    ObjectRecord record;
    record.objectId = values["OBJECTID"];
    record.className = values["CLASS"];
    record.title = values["TITLE"];
    record.setup = values["SETUP"];
    record.location = values["LOCATION"];
    record.launcher = values["LAUNCHER"];
    record.handle = HandleOfId(record.objectId);
    return record;
}

} // namespace

// Hashes the upper-case id, so ids that differ only in case share a handle, as they share a file.
// Changing the hash would change the handle of every stored object.
HOBJECT HandleOfId(const std::string& objectId) {
    uint32_t hash = 2166136261u;
    for (char c : Upper(objectId)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Never zero, and apart from small numbers that look like other handles.
    return static_cast<HOBJECT>(0x100000000ull | hash);
}

std::optional<ObjectRecord> LoadObject(const std::string& objectId) {
    return ReadRecord(FileNameOfId(objectId));
}

std::vector<ObjectRecord> LoadAllObjects() {
    std::vector<ObjectRecord> records;
    std::string folder = DesktopFolder();
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    std::string pattern = folder + "\\*.obj";
    APIRET rc = DosFindFirst(pattern.c_str(), &dir, FILE_NORMAL | FILE_READONLY, &found,
                             sizeof(found), &count, FIL_STANDARD);
    bool opened = rc == NO_ERROR;
    while (rc == NO_ERROR && count == 1) {
        // Files that hold no readable record are left out and do not end the listing.
        if (auto record = ReadRecord(folder + "\\" + reinterpret_cast<const char*>(found.achName)))
            records.push_back(std::move(*record));
        // The count goes in as the number of entries wanted and comes back as the number found, so
        // it is set again for each call.
        count = 1;
        rc = DosFindNext(dir, &found, sizeof(found), &count);
    }
    if (opened)
        DosFindClose(dir);
    return records;
}

bool SaveObject(const ObjectRecord& record) {
    std::string folder = DesktopFolder();
    if (DosCreateDir(folder.c_str(), nullptr) == NO_ERROR)
        os2::dos::SetLayerSetting(kFolderMade, folder);
    SetupValues values{{"OBJECTID", record.objectId}, {"CLASS", record.className},
                       {"TITLE", record.title},       {"SETUP", record.setup},
                       {"LOCATION", record.location}, {"LAUNCHER", record.launcher}};
    // Replaced whole: a program that reads the record meanwhile (a second installer) never
    // finds it half written.
    std::optional<os2::dos::HostName> file = os2::dos::ToHostPath(FileNameOfId(record.objectId));
    struct stat st {};
    if (!file || (::stat(file->path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0))
        return false; // a read-only record stays as it is
    return os2::dos::ReplaceHostFile(file->path.string(), FormatSetup(values));
}

bool DeleteObject(const std::string& objectId) {
    if (DosDelete(FileNameOfId(objectId).c_str()) != NO_ERROR)
        return false;
    std::string folder = DesktopFolder();
    if (Upper(os2::dos::LayerSetting(kFolderMade)) == Upper(folder) &&
        DosDeleteDir(folder.c_str()) == NO_ERROR)
        os2::dos::SetLayerSetting(kFolderMade, "");
    return true;
}

} // namespace os2::wps
