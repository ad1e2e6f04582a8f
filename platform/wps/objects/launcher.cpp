// Launchers of desktop objects (see launcher.h).
#include "launcher.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "hostfile.h"
#include "setup.h"
#include "system.h"

namespace os2::wps {
namespace fs = std::filesystem;
namespace {

// Turns a stored object record into a .desktop file on the host and takes it away again.
// WriteLauncher() settles the folder, has LauncherText() build the whole text, and only then
// touches the disk. LauncherText() finds EXENAME as an OS/2 name, maps it to a host path and joins
// it with the parameters into an Exec line. That line passes two layers, QuoteExecArgument() for
// each argument and EscapeValue() for the finished value. Removal rebuilds the file name from the
// object id, so LauncherFileName() must keep giving the same name for the same id.
struct StreamCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

// An unset variable reads as empty, so callers test for empty() alone and no string is built from
// a null pointer.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The cast keeps bytes from 0x80 up, such as those of UTF-8 names, from counting as negative and
// so as control characters.
bool HasControl(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// $HOME/Desktop unless user-dirs.dirs or XDG_DESKTOP_DIR says otherwise.
std::string XdgDesktopDir() {
    std::string home = Env("HOME");
    if (!Env("XDG_DESKTOP_DIR").empty())
        return Env("XDG_DESKTOP_DIR");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DESKTOP_DIR=\"";
        // The prefix test comes first: an empty line fails it, so back() is not called on an empty
        // string.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/Desk" with the home /home/u becomes "/home/u/Desk"; a value that is still not
        // absolute is passed over.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return home + "/Desktop";
}

bool Exists(const std::string& os2Name) {
    FILESTATUS3 status{};
    return DosQueryPathInfo(os2Name.c_str(), FIL_STANDARD, &status, sizeof(status)) == NO_ERROR &&
           !(status.attrFile & FILE_DIRECTORY);
}

// The words of a PARAMETERS value.
std::vector<std::string> SplitParameters(const std::string& text) {
    // Words are split at white space only. Quotes do not group: a "b c" gives three words.
    std::vector<std::string> words;
    std::stringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The string escapes of a .desktop value.
std::string EscapeValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The icon exported for a program at build time: <name>-32.png in the distribution set's
// icons folder. An installed package gives it to the desktop's icon theme as well, and a
// launcher names it there by its name: a path into the package would outlive its removal.
std::optional<std::string> ExportedIcon(const std::string& name) {
    std::optional<fs::path> dist = os2::dos::DistributionFolder();
    if (name.empty() || !dist)
        return std::nullopt;
    std::error_code error;
    if (std::optional<fs::path> install = os2::dos::InstallFolder()) {
        fs::path themed = install->parent_path().parent_path() / "share" / "icons" / "hicolor" /
                          "32x32" / "apps" / (name + ".png");
        if (fs::is_regular_file(themed, error))
            return name;
    }
    fs::path icon = *dist / "icons" / (name + "-32.png");
    if (fs::is_regular_file(icon, error))
        return fs::absolute(icon, error).lexically_normal().string();
    return std::nullopt;
}

// ICONFILE= of the setup, else the icon of the program, else that of the file it opens (a
// book object shows the icon of the program whose book it is).
std::optional<std::string> LauncherIcon(SetupValues& setup, const std::string& programHost) {
    // A given ICONFILE decides alone: when its file does not exist there is no icon, and the
    // exported ones are not tried.
    if (!setup["ICONFILE"].empty())
        return HostPathOf(setup["ICONFILE"]);
    auto stem = [](const std::string& name) {
        // The base name up to its first dot, in lower case: "C:\OS2\VIEW.EXE" gives "view".
        // Without a separator npos + 1 is 0, so the whole name is taken.
        std::string base = name.substr(name.find_last_of("\\/:") + 1);
        std::string lower;
        for (char c : base.substr(0, base.find('.')))
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    };
    if (std::optional<std::string> icon = ExportedIcon(stem(programHost)))
        return icon;
    std::vector<std::string> words = SplitParameters(setup["PARAMETERS"]);
    return words.empty() ? std::nullopt : ExportedIcon(stem(words.front()));
}

} // namespace

std::optional<std::string> LauncherFolder() {
    if (!Env("OS2_DESKTOP_DIR").empty())
        return Env("OS2_DESKTOP_DIR");
    if (!os2::dos::IsDefaultSystemRoot())
        return std::nullopt;
    // A home that is not there is not made for the sake of a desktop folder.
    std::error_code error;
    if (Env("HOME").empty() || !fs::is_directory(Env("HOME"), error))
        return std::nullopt;
    return XdgDesktopDir();
}

// Dropping everything but letters and digits also drops separators, so the file stays in the
// folder: "<MY_APP1>" gives "os2-MYAPP1.desktop".
std::string LauncherFileName(const std::string& folder, const std::string& objectId) {
    std::string name = "os2-";
    for (char c : objectId)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return folder + "/" + name + ".desktop";
}

// An argument is quoted when it is empty or holds a character outside the plain set. The backslash
// escapes apply only inside quotes, the doubled percent sign everywhere: 50% becomes "50%%",
// quotes included.
std::string QuoteExecArgument(const std::string& argument) {
    bool quote = argument.empty();
    for (char c : argument)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string("/._-+=:,@").find(c) == std::string::npos)
            quote = true;
    std::string out;
    if (quote)
        out += '"';
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%'; // %% is a literal percent sign, not a field code
        out += c;
    }
    if (quote)
        out += '"';
    return out;
}

std::optional<std::string> HostPathOf(const std::string& os2Name) {
    std::optional<os2::dos::HostName> host = os2::dos::ToHostPath(os2Name);
    if (!host || !host->exists)
        return std::nullopt;
    return host->path.string();
}

std::optional<std::string> FindAlongPath(const std::string& exeName) {
    if (exeName.find_first_of("\\:") != std::string::npos)
        return Exists(exeName) ? std::optional<std::string>(exeName) : std::nullopt;
    for (std::string folder : os2::dos::ConfigPathList("PATH")) {
        if (folder == ".")
            continue; // the launcher has no current directory of the system
        // "\OS2" lies on the drive the desktop runs from, the boot drive.
        if (folder.front() == '\\')
            folder.insert(0, std::string(1, os2::dos::BootDrive()) + ":");
        if (folder.back() != '\\')
            folder += '\\';
        if (Exists(folder + exeName))
            return folder + exeName;
    }
    return std::nullopt;
}

std::optional<std::string> LauncherText(const ObjectRecord& record) {
    SetupValues setup = ParseSetup(record.setup);
    std::optional<std::string> program = FindAlongPath(setup["EXENAME"]);
    if (!program)
        return std::nullopt;
    std::optional<std::string> host = HostPathOf(*program);
    // A raw line break in a value would begin a new line of the launcher file, so such records get
    // no launcher. The title is tested before its carets become line breaks below; those are
    // wanted, and EscapeValue() writes them as \n.
    if (!host || HasControl(*host) || HasControl(setup["PARAMETERS"]) || HasControl(record.title) ||
        HasControl(record.objectId))
        return std::nullopt;

    // env takes NAME=value words before the program, which lets the Exec line hand a system root
    // other than the default to the program it starts.
    std::string exec = "env";
    if (!os2::dos::IsDefaultSystemRoot()) {
        std::string root = os2::dos::SystemRoot().string();
        if (HasControl(root))
            return std::nullopt;
        exec += " " + QuoteExecArgument("OS2_SYSTEM_ROOT=" + root);
    }
    exec += " " + QuoteExecArgument(*host);
    for (const std::string& word : SplitParameters(setup["PARAMETERS"]))
        exec += " " + QuoteExecArgument(word);

    std::string title = record.title; // the caret is the title's line break
    for (char& c : title)
        if (c == '^')
            c = '\n';

    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + EscapeValue(title) + "\n";
    // The second layer doubles the backslashes of the first: a $ in an argument is \$ after
    // quoting and \\$ in the file. A reader undoes them in the opposite order.
    text += "Exec=" + EscapeValue(exec) + "\n";
    text += "Path=" + EscapeValue(fs::path(*host).parent_path().string()) + "\n";
    text += "Terminal=false\n";
    std::optional<std::string> icon = LauncherIcon(setup, *host);
    // An icon is optional, so an unusable name costs only this line and not the launcher.
    if (icon && !HasControl(*icon))
        text += "Icon=" + EscapeValue(*icon) + "\n";
    text += "X-OS2-ObjectId=" + EscapeValue(record.objectId) + "\n";
    return text;
}

std::optional<std::string> WriteLauncher(const ObjectRecord& record) {
    std::optional<std::string> folder = LauncherFolder();
    if (!folder)
        return std::string();
    std::optional<std::string> text = LauncherText(record);
    if (!text)
        return std::nullopt;
    if (!os2::dos::MakeHostFolders(*folder))
        return std::nullopt;
    std::string name = LauncherFileName(*folder, record.objectId);
    // Desktops start only launchers that are executable (trusted); only their owner may
    // change what they start.
    if (!os2::dos::ReplaceHostFile(name, *text, 0755))
        return std::nullopt;
    return name;
}

void RemoveLauncherFile(const std::string& file, const std::string& objectId) {
    // Only a file of the launcher's name: a record is no licence to remove anything else.
    std::error_code error;
    // LauncherFileName("", id) yields a path in the root, but only its last part is compared. The
    // folder is left open because the record may name one that is no longer the launcher folder.
    if (!file.empty() &&
        fs::path(file).filename() == fs::path(LauncherFileName("", objectId)).filename())
        fs::remove(file, error);
}

void RemoveLauncher(const ObjectRecord& record) {
    // Both calls may name the same file; the second then finds nothing to remove, which is no
    // error.
    RemoveLauncherFile(record.launcher, record.objectId);
    if (std::optional<std::string> folder = LauncherFolder())
        RemoveLauncherFile(LauncherFileName(*folder, record.objectId), record.objectId);
}

bool HasItsLauncher(const ObjectRecord& record) {
    std::error_code error;
    // A file that cannot be examined counts as missing, and WholeObject() in objects.cpp then
    // deletes the record too.
    return record.launcher.empty() || fs::is_regular_file(record.launcher, error);
}

} // namespace os2::wps
