// The emulated system, as the other modules of the layer see it: its folder on the host, its
// drives and names, its CONFIG.SYS and the layer's own settings.
//
// The system root is OS2_SYSTEM_ROOT, else $XDG_DATA_HOME/tavrelon-system (or
// ~/.local/share/tavrelon-system, the home taken from the password database without HOME); a
// system that watches another host is hosts/<host> in it.
// It, its CONFIG.SYS, its profile folder and every module loaded must be safe from other
// users (trust.h), or the program ends with a message. At first use it gets the boot drive's folder
// with \OS2, \OS2\BOOK, \OS2\HELP, \OS2\SYSTEM, \OS2\DLL, a default CONFIG.SYS and an empty user
// profile; the system programs of the layer (cmd.exe, attrib.exe, view.exe) are linked into \OS2.
//
// Drive X: is the folder <root>/X; Z: is the host's /. Names are looked up case-insensitively,
// component by component, and keep the case they were given where nothing exists yet; `..`
// stops at the drive's root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os2dos.h"

namespace os2::dos {

// The system's folder, created at first use. Thread-safe.
std::filesystem::path SystemRoot();
// Where the system's folder is, without making or checking it; without any home for it the
// program ends with a message.
std::filesystem::path SystemRootLocation();
// True when OS2_SYSTEM_ROOT is not set, that is the system is the user's own.
bool IsDefaultSystemRoot();
// Forgets every cached fact (root, settings, search handles), for tests that switch roots.
void ResetCachedState();

// Layer settings: `Name=value` lines in <root>/layer.cfg, which scripts may edit too.
//   BootDrive=E         the boot drive letter (default C)
//   Version=20.30       what QSV_VERSION_MAJOR/MINOR report (default 20.40)
//   ProfileWrites=fail  every profile write fails
std::string LayerSetting(std::string_view name);
void SetLayerSetting(std::string_view name, std::string_view value);

// The boot drive as a letter ('C'). Setting it creates the drive's tree when it is new.
char BootDrive();
void SetBootDrive(char letter);

struct SystemVersion {
    ULONG major;
    ULONG minor;
};
SystemVersion Version();
void SetVersion(SystemVersion version);

// Host folder of a drive letter (any case); nullopt when the system has no such drive.
std::optional<std::filesystem::path> DriveFolder(char letter);
// Creates the drive's folder and, when it is new, its \OS2 tree and default CONFIG.SYS.
void CreateDrive(char letter);

// An OS/2 name resolved to a host path.
struct HostName {
    std::filesystem::path path; // existing components in their case on disk
    bool exists = false;        // the whole name exists
    bool parentExists = false;  // the folder it would be in exists
};
// nullopt for a name that cannot be one (empty, an unknown drive, a bad character);
// `error` then gets ERROR_INVALID_NAME / ERROR_INVALID_DRIVE / ERROR_PATH_NOT_FOUND.
std::optional<HostName> ToHostPath(std::string_view os2Name, APIRET* error = nullptr);
// The same into a reused result: a name translated before costs one stat of its folder and no
// allocation once `out.path` has held a path of that length.
struct HostNameText {
    std::string path;
    bool exists = false;
    bool parentExists = false;
};
bool TranslateName(std::string_view os2Name, HostNameText& out, APIRET* error = nullptr);
// The OS/2 name of a host path: inside a drive folder its drive, else Z:.
std::string ToOs2Name(const std::filesystem::path& hostPath);
// Fully qualified OS/2 form of a name ("C:\OS2\BOOK\x"), in the case found on disk.
std::optional<std::string> FullName(std::string_view os2Name);
// The current directory as an OS/2 name.
std::string CurrentDirectory();

// CONFIG.SYS of the boot drive, read afresh at each call. Lines may be of any length, miss
// their final line break or hold NUL bytes.
std::filesystem::path ConfigSysPath();
// Folders of LIBPATH, or of a SET variable (PATH, HELP, BOOKSHELF, ...), split at ';', empty
// entries dropped. The last statement of a kind counts.
std::vector<std::string> ConfigPathList(std::string_view variable);
// The values of every `KEYWORD=value` statement (e.g. "CALL"), in file order.
std::vector<std::string> ConfigStatements(std::string_view keyword);
// The swap file the first SWAPPATH statement names (OS/2 form); empty without one.
std::string SwapFileName();

// Folders of the layer's own programs and modules, and the distribution set, found from the
// running program: its own folder or the one beside it in a build tree (bin/, lib/, dist/);
// in an install, lib/tavrelon of the prefix whose bin/ or distribution set it runs from (the
// system programs there, the modules in dll/, the distribution set in dist/). Empty when none.
std::filesystem::path LayerBinFolder();
std::filesystem::path LayerLibFolder();
std::optional<std::filesystem::path> DistributionFolder();
// lib/tavrelon of the install the running program belongs to, if it is installed.
std::optional<std::filesystem::path> InstallFolder();

// The host another system watches (OS2_REMOTE_HOST), if any, and what follows from it: the
// system root inside the local one (hosts/<folder name>) and the folder of its sockets module.
std::optional<std::string> RemoteHost();
std::string HostFolderName(std::string_view host);
std::filesystem::path HostSystemRoot(const std::filesystem::path& localRoot);
std::filesystem::path LayerModuleFolder();

} // namespace os2::dos
