// Helpers shared by the control program's own files; not for other modules.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "os2dos.h"
#include "system.h"

namespace os2::dos {

// State that threads still running at exit may touch: built on first use, never destroyed.
template <typename T> class Immortal {
  public:
    Immortal() { std::construct_at(reinterpret_cast<T*>(storage_)); }
    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }

  private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

bool EqualNoCase(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);

// OS/2 error for a host errno.
APIRET ErrorFromErrno(int error);

// A host file whose write permission is gone counts as read-only, also for root.
bool IsReadOnly(const struct stat& st);
// True when the file is a program that is running (ETXTBSY on opening it for writing).
bool IsInUse(const std::filesystem::path& path);

// The trust rule applied to the system (rootcheck.cpp): each ends the program with one
// message when what it checks may be in other users' hands.
// The system root, made if missing; inside `home`, which must exist, when it is in one.
std::filesystem::path TrustedRootFolder(const std::filesystem::path& root,
                                        const std::optional<std::filesystem::path>& home);
void CheckSystemFiles(const std::filesystem::path& root);
void CheckModule(const std::filesystem::path& module);
// A module found in the LIBPATH folder `folder` that fails the rule is passed over, with one
// line on standard error the first time, so that the search goes on to the next folder.
bool TrustedOnLibpath(const std::filesystem::path& module, const std::string& folder);

// The layer's entries in the system (layerfolders.cpp): the LIBPATH entry of its sockets
// module ("" when no folder of it is found), the record of the one written into a new
// CONFIG.SYS, and the update of both entries and the system programs' links at each start.
std::string LayerLibPathEntry();
void RecordLayerLibPathEntry(const std::string& entry);
void UpdateLayerEntries(char drive);

// `KEYWORD = value` when the CONFIG.SYS line is that statement.
std::optional<std::string> StatementValue(std::string_view line, std::string_view keyword);

// Translations of names that say their drive (namecache.cpp). A looked-up entry is checked
// against its folder first and dropped when that folder changed or is gone.
bool LookUpTranslation(std::string_view os2Name, HostNameText& out);
void RememberTranslation(std::string_view os2Name, const HostNameText& result,
                         const std::string& decidedIn);
void ForgetTranslations();

// Search handles of DosFindFirst.
void ResetSearchHandles();

// Size of the host's swap in use in bytes, and its available memory.
ULONGLONG HostSwapInUse();
ULONGLONG HostMemAvailable();

// The host file the swap overlay stands for, when the name is the swap file.
bool IsSwapFile(const std::filesystem::path& hostPath);

// Directory-entry stamps from host time.
void ToFileStamp(time_t when, FDATE& date, FTIME& time);
time_t FromFileStamp(const FDATE& date, const FTIME& time);

// The extended attribute that keeps a file's creation stamp.
extern const char* const kCreatedAttribute;
void FillStatus(const std::filesystem::path& path, const struct stat& st, FILESTATUS3& status);
// FILE_NOT_FOUND / PATH_NOT_FOUND for a missing entry; the swap file is always there.
APIRET QueryStatus(const HostName& host, FILESTATUS3& status);

} // namespace os2::dos
