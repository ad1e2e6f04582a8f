// The layer's own folders, found from the program that runs now, and the layer's entries in
// the system that point there: the folder of its sockets module in LIBPATH and the links of
// the system programs in \OS2. An entry that points to a place that no longer exists (the
// build that made the system is gone) follows the programs of this start; entries the user
// wrote are never touched.
#include <vector>

#include <sys/stat.h>

#include <os2host.h>

#include "hostfile.h"
#include "internal.h"
#include "system.h"
#include "trust.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

// The LIBPATH entry the layer wrote into the boot drive's CONFIG.SYS, kept in layer.cfg.
const char* const kLibPathEntry = "LibPathEntry";

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path RunningProgramFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

// `name` (bin or lib) of the running program's tree: the program's own folder or the one
// beside it (a build's dist/ and tests/), else the folder `installed` of the install's
// lib/tavrelon ("" for lib/tavrelon itself). Only a folder that holds `content` counts.
fs::path FolderBeside(const char* name, const char* installed, const char* content) {
    fs::path dir = RunningProgramFolder();
    if (dir.empty())
        return {};
    for (const fs::path& folder : {dir, dir.parent_path() / name})
        if (folder.filename() == name && Exists(folder / content))
            return folder;
    if (std::optional<fs::path> install = InstallFolder()) {
        fs::path folder = *installed ? *install / installed : *install;
        if (Exists(folder / content))
            return folder;
    }
    return {};
}

std::string ReadWhole(const fs::path& path) {
    return ReadHostFile(path.string()).value_or(std::string());
}

// The text of CONFIG.SYS with `from` replaced by `to` in the LIBPATH statement that counts
// (the last); empty when that statement does not hold `from`.
std::string ReplaceLibPathEntry(const std::string& text, const std::string& from,
                                const std::string& to) {
    size_t found = std::string::npos, foundEnd = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (StatementValue(line, "LIBPATH")) {
            found = at;
            foundEnd = at + line.size();
        }
        at = end + 1;
    }
    if (found == std::string::npos)
        return {};
    std::string line = text.substr(found, foundEnd - found);
    size_t eq = line.find('=');
    std::string entries = line.substr(eq + 1) + ";", rewritten;
    bool replaced = false;
    for (size_t at = 0, end; (end = entries.find(';', at)) != std::string::npos; at = end + 1) {
        std::string entry = entries.substr(at, end - at);
        std::string trimmed = entry;
        trimmed.erase(0, trimmed.find_first_not_of(" \t"));
        trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
        if (EqualNoCase(trimmed, from)) {
            entry = to;
            replaced = true;
        }
        rewritten += (at == 0 ? "" : ";") + entry;
    }
    if (!replaced)
        return {};
    return text.substr(0, found) + line.substr(0, eq + 1) + rewritten + text.substr(foundEnd);
}

void UpdateLibPath() {
    std::string recorded = LayerSetting(kLibPathEntry);
    std::string current = LayerLibPathEntry();
    if (recorded.empty() || EqualNoCase(recorded, current))
        return;
    std::optional<HostName> host = ToHostPath(recorded);
    if (host && host->exists)
        return; // still there: the programs that wrote it may run again
    if (current.empty()) {
        // A program copied into the system (C:\OS2\tavrelon.exe) has no layer of its own: it
        // uses the one of the install that made the system, and that is gone.
        fs::path install = host ? host->path.parent_path() : fs::path(recorded);
        RefuseToGoOn("the installation this program belongs to is gone (" + install.string() +
                     "): install Tavrelon again, or remove the system folder " +
                     SystemRootLocation().string() + " and the desktop's Tavrelon launchers");
    }
    fs::path config = ConfigSysPath();
    std::string text = ReadWhole(config);
    std::string updated = ReplaceLibPathEntry(text, recorded, current);
    if (updated.empty())
        return; // the user took it out
    struct stat st {};
    if (::stat(config.c_str(), &st) == 0 && IsReadOnly(st)) {
        TellUser(config.string() + " is read-only: its LIBPATH still names " + recorded +
                 ", which is gone, in place of " + current + ".");
        return;
    }
    // A program that changed CONFIG.SYS meanwhile wins; the next start tries again.
    if (ReadWhole(config) != text)
        return;
    if (ReplaceHostFile(config.string(), updated))
        SetLayerSetting(kLibPathEntry, current);
}

// The layer's system programs, reachable under their names in \OS2 of the boot drive: a
// missing link is made, one that points nowhere any more is made anew, and a real file or a
// link to a program that exists is left as it is.
void LinkSystemPrograms(const fs::path& os2Folder) {
    fs::path bin = LayerBinFolder();
    if (bin.empty())
        return;
    for (const char* program : {"cmd.exe", "attrib.exe", "view.exe"}) {
        fs::path from = bin / program;
        fs::path to = os2Folder / program;
        std::error_code ec;
        if (!Exists(from))
            continue;
        auto status = fs::symlink_status(to, ec);
        if (fs::exists(status) && (!fs::is_symlink(status) || Exists(to)))
            continue;
        if (fs::is_symlink(status))
            fs::remove(to, ec);
        fs::create_symlink(from, to, ec);
    }
}

} // namespace

std::optional<fs::path> InstallFolder() {
    fs::path dir = RunningProgramFolder();
    if (dir.empty())
        return std::nullopt;
    // A program in the prefix's bin/, one of the distribution set's own, or one of
    // lib/tavrelon itself.
    for (const fs::path& folder : {dir.parent_path() / "lib" / "tavrelon", dir.parent_path(), dir})
        if (folder.filename() == "tavrelon" && Exists(folder / "dist" / "tavinst.exe"))
            return folder;
    return std::nullopt;
}

fs::path LayerBinFolder() {
    return FolderBeside("bin", "", "cmd.exe");
}

fs::path LayerLibFolder() {
    return FolderBeside("lib", "dll", "so32dll.dll");
}

std::optional<fs::path> DistributionFolder() {
    if (std::optional<fs::path> install = InstallFolder())
        return *install / "dist";
    fs::path dir = RunningProgramFolder();
    if (dir.empty())
        return std::nullopt;
    for (const fs::path& folder : {dir, dir.parent_path() / "dist"})
        if (folder.filename() == "dist" && Exists(folder))
            return folder;
    return std::nullopt;
}

std::string LayerLibPathEntry() {
    fs::path lib = LayerModuleFolder();
    return lib.empty() ? std::string() : ToOs2Name(lib);
}

void RecordLayerLibPathEntry(const std::string& entry) {
    SetLayerSetting(kLibPathEntry, entry);
}

void UpdateLayerEntries(char drive) {
    if (drive == BootDrive())
        UpdateLibPath();
    if (auto folder = DriveFolder(drive))
        LinkSystemPrograms(*folder / "OS2");
}

} // namespace os2::dos

std::optional<std::string> os2::host::PackageDistributionSet() {
    std::optional<fs::path> folder = os2::dos::DistributionFolder();
    return folder ? std::optional<std::string>(folder->string()) : std::nullopt;
}
