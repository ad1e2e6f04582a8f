// The system root: where it is, what it holds when it is first made, the layer's settings file,
// the boot drive and the version the system reports.
#include "system.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "filesnapshot.h"
#include "hostfile.h"
#include "internal.h"
#include "trust.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

// Finds and prepares the folder that holds the system, and keeps the layer's settings in a text
// file inside it. RootPath only locates the folder and remembers it; SystemRoot also fills it on
// first use, so the code that does the filling uses RootPath. Drives are one-letter folders under
// the root, and the boot drive and version come from the settings. Where both locks are held,
// `prepareLock` is taken before `lock`.
struct RootState {
    std::mutex lock;
    std::optional<fs::path> root;
    std::recursive_mutex prepareLock; // guards prepared and preparing
    bool prepared = false;
    bool preparing = false;
    SystemVersion version{20, 40};
    bool versionSet = false;
};

RootState& State() {
    static Immortal<RootState> state;
    return *state;
}

// HOME, else the home of the user in the password database. Never a shared folder: a system
// root there could be made first by anyone.
std::optional<fs::path> HomeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

// The home the default system root is in, when it is in one (no XDG_DATA_HOME).
std::optional<fs::path> HomeOfRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (!IsDefaultSystemRoot() || (xdg && xdg[0] == '/'))
        return std::nullopt;
    return HomeFolder();
}

fs::path RootPath() {
    auto& state = State();
    std::lock_guard guard(state.lock);
    if (!state.root)
        state.root = TrustedRootFolder(HostSystemRoot(SystemRootLocation()), HomeOfRoot());
    return *state.root;
}

fs::path SettingsFile() {
    return RootPath() / "layer.cfg";
}

FileSnapshot& SettingsText() {
    static Immortal<FileSnapshot> text;
    return *text;
}

// Keeps file order and duplicates. Only the first "=" splits a line, so "a=b=c" is key "a" with
// value "b=c", and spaces are not trimmed.
std::vector<std::pair<std::string, std::string>> ReadSettings() {
    return SettingsText().With(SettingsFile().string(), [](std::string_view text) {
        std::vector<std::pair<std::string, std::string>> settings;
        while (!text.empty()) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            auto eq = line.find('=');
            if (eq == std::string_view::npos || line.starts_with('#'))
                continue;
            settings.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        return settings;
    });
}

// A file of the system that is missing, or that was left empty (a disk that filled up while
// an older writer wrote it), is made with its first contents. Where it was `expected` (its
// drive was there before), the user is told.
void MakeIfMissingOrEmpty(const fs::path& path, const std::string& text, mode_t mode,
                          bool expected) {
    struct stat st {};
    bool present = ::stat(path.c_str(), &st) == 0;
    if (present && (st.st_size > 0 || !S_ISREG(st.st_mode)))
        return;
    if (!ReplaceHostFile(path.string(), text, mode))
        TellUser(path.string() + " cannot be written: " + std::strerror(errno) + ".");
    else if (present)
        TellUser(path.string() + " was empty and has been made anew.");
    else if (expected)
        TellUser(path.string() + " was missing and has been made anew.");
}

// A line of CONFIG.SYS as the system writes it: CR LF.
void AddLine(std::string& text, const std::string& line) {
    text += line + "\r\n";
}

// For drive C and no layer folder the search path is ".;C:\OS2\DLL". A layer folder goes at the
// end, or in front of everything when there is a remote host.
std::string DefaultConfigSys(char drive, const std::string& layerLib) {
    std::string d(1, drive);
    std::string text;
    AddLine(text, "SWAPPATH=" + d + ":\\OS2\\SYSTEM 2048 4096");
    if (RemoteHost() && !layerLib.empty()) // the agent's module before any other of that name
        AddLine(text, "LIBPATH=" + layerLib + ";.;" + d + ":\\OS2\\DLL");
    else
        AddLine(text, "LIBPATH=.;" + d + ":\\OS2\\DLL" + (layerLib.empty() ? "" : ";" + layerLib));
    AddLine(text, "SET PATH=" + d + ":\\OS2;" + d + ":\\OS2\\SYSTEM");
    AddLine(text, "SET HELP=" + d + ":\\OS2\\HELP");
    AddLine(text, "SET BOOKSHELF=" + d + ":\\OS2\\BOOK");
    return text;
}

void Prepare(const fs::path& root) {
    MakeHostFolders((root / "profile").string());
    // An empty user profile in the profile store's format; the profile is the user's alone.
    MakeIfMissingOrEmpty(root / "profile" / "user.prf", "#OS2PRF 1\n#END\n", 0600, false);
    CreateDrive(BootDrive());
    UpdateLayerEntries(BootDrive());
}

} // namespace

fs::path SystemRootLocation() {
    if (const char* env = std::getenv("OS2_SYSTEM_ROOT"); env && *env)
        return fs::absolute(env).lexically_normal();
    fs::path data;
    // A relative XDG_DATA_HOME is ignored, as its specification asks; otherwise the root would
    // move with the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/') {
        data = xdg;
    } else if (std::optional<fs::path> home = HomeFolder()) {
        data = *home / ".local" / "share";
    } else {
        RefuseToGoOn(
            "There is no home folder for user " + std::to_string(geteuid()) +
            " to keep the system in. Set HOME, or OS2_SYSTEM_ROOT to a folder of your own.");
    }
    return (data / "tavrelon-system").lexically_normal();
}

fs::path SystemRoot() {
    // Fetched before `prepareLock` is taken; RootPath releases its own lock on return, which keeps
    // to the lock order.
    fs::path root = RootPath();
    auto& state = State();
    // Other threads wait until the system is complete; the preparing thread itself comes back
    // here through the name routines and is let through.
    std::lock_guard guard(state.prepareLock);
    if (state.prepared || state.preparing)
        return root;
    // Set before Prepare so that a nested call on this thread returns the root instead of
    // preparing it again. The recursive mutex lets that call in; other threads block until the
    // work is done.
    state.preparing = true;
    Prepare(root);
    CheckSystemFiles(root);
    state.preparing = false;
    state.prepared = true;
    return root;
}

// Looks at OS2_SYSTEM_ROOT alone: a root placed through XDG_DATA_HOME or HOME still counts as the
// default.
bool IsDefaultSystemRoot() {
    const char* env = std::getenv("OS2_SYSTEM_ROOT");
    return !env || !*env;
}

void ResetCachedState() {
    {
        auto& state = State();
        // Waits for a preparation running on another thread, so the state is not cleared halfway
        // through it.
        std::lock_guard prepareGuard(state.prepareLock);
        std::lock_guard guard(state.lock);
        state.root.reset();
        state.prepared = false;
        state.versionSet = false;
        state.version = {20, 40};
    }
    ResetSearchHandles();
    // Remembered translations hold host paths under the old root, so they must go with it.
    ForgetTranslations();
}

std::string LayerSetting(std::string_view name) {
    std::string value;
    // The last match wins, and a missing setting gives an empty string. SetLayerSetting changes
    // each match, so duplicates agree after a write.
    for (auto& [key, v] : ReadSettings())
        if (EqualNoCase(key, name))
            value = v;
    return value;
}

void SetLayerSetting(std::string_view name, std::string_view value) {
    MakeHostFolders(RootPath().string());
    auto settings = ReadSettings();
    bool replaced = false;
    for (auto& [key, v] : settings)
        if (EqualNoCase(key, name)) {
            v = value;
            replaced = true;
        }
    if (!replaced)
        settings.emplace_back(std::string(name), std::string(value));
    std::string text;
    for (auto& [key, v] : settings)
        text += key + '=' + v + '\n';
    ReplaceHostFile(SettingsFile().string(), text);
}

char BootDrive() {
    std::string value = LayerSetting("BootDrive");
    // Only the first character counts, so "d:" gives D. Z is passed over because it always stands
    // for the host's root.
    if (!value.empty() && std::isalpha(static_cast<unsigned char>(value[0])) &&
        std::toupper(static_cast<unsigned char>(value[0])) != 'Z')
        return static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    return 'C';
}

void SetBootDrive(char letter) {
    SetLayerSetting("BootDrive", std::string(1, static_cast<char>(std::toupper(letter))));
    CreateDrive(letter);
    UpdateLayerEntries(letter);
}

SystemVersion Version() {
    {
        auto& state = State();
        // Held only for this block: LayerSetting below takes the same lock through RootPath and
        // would deadlock.
        std::lock_guard guard(state.lock);
        if (state.versionSet)
            return state.version;
    }
    std::string value = LayerSetting("Version");
    SystemVersion version{20, 40};
    unsigned major = 0, minor = 0;
    // Both numbers must parse: "30.10" gives 30 and 10, while "30" alone leaves the default. The
    // result is not stored, so a changed setting shows at the next call; a version given to
    // SetVersion overrides it until a reset.
    if (std::sscanf(value.c_str(), "%u.%u", &major, &minor) == 2)
        version = {major, minor};
    return version;
}

void SetVersion(SystemVersion version) {
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.version = version;
    state.versionSet = true;
}

// A drive exists when its folder does. This goes through RootPath and prepares nothing, so a
// caller that needs the drives made calls SystemRoot first.
std::optional<fs::path> DriveFolder(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper == 'Z')
        return fs::path("/");
    if (upper < 'A' || upper > 'Y')
        return std::nullopt;
    fs::path folder = RootPath() / std::string(1, upper);
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return folder;
    return std::nullopt;
}

void CreateDrive(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'Y')
        return;
    fs::path folder = RootPath() / std::string(1, upper);
    struct stat st {};
    bool fresh = ::stat(folder.c_str(), &st) != 0;
    for (const char* sub : {"OS2/BOOK", "OS2/HELP", "OS2/SYSTEM", "OS2/DLL"})
        MakeHostFolders((folder / sub).string());
    // The boot drive always has a CONFIG.SYS: without one the system has no LIBPATH and no
    // swap file, and a first start on a full disk may have left none.
    fs::path config = folder / "CONFIG.SYS";
    if ((!fresh && upper != BootDrive()) || (::stat(config.c_str(), &st) == 0 && st.st_size > 0))
        return;
    std::string layerLib = LayerLibPathEntry();
    MakeIfMissingOrEmpty(config, DefaultConfigSys(upper, layerLib), 0644, !fresh);
    if (!layerLib.empty())
        RecordLayerLibPathEntry(layerLib);
}

} // namespace os2::dos
