// Help-file search. The folders come from the system's CONFIG.SYS, as the system reads it.
#include "manager/libraries.h"

#include "dos/system.h"

#include <sys/stat.h>

#include <cctype>
#include <map>
#include <mutex>
#include <system_error>

namespace os2::help {

namespace {

bool IsBook(std::string_view name) {
    if (name.size() < 4)
        return false;
    std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'i' &&
           std::tolower(static_cast<unsigned char>(ext[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(ext[3])) == 'f';
}

std::string ProgramFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return dos::ToOs2Name(exe.parent_path());
}

std::optional<std::filesystem::path> Existing(const std::string& os2Name) {
    auto host = dos::ToHostPath(os2Name);
    if (!host || !host->exists)
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host->path, ec))
        return std::nullopt;
    return host->path;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string full = folder;
    if (!full.empty() && full.back() != '\\' && full.back() != '/')
        full += '\\';
    full += name;
    return full;
}

// A loaded file and what it was on disk when it was read.
struct LoadedFile {
    std::weak_ptr<const HelpFile> file;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
};

bool SameFile(const LoadedFile& loaded, const struct stat& st) {
    return loaded.device == st.st_dev && loaded.inode == st.st_ino && loaded.size == st.st_size &&
           loaded.modified.tv_sec == st.st_mtim.tv_sec &&
           loaded.modified.tv_nsec == st.st_mtim.tv_nsec;
}

} // namespace

std::shared_ptr<const HelpFile> LoadSharedHelpFile(const std::filesystem::path& hostPath,
                                                   std::string* error) {
    // Each thread's windows may make instances of the same libraries.
    static std::mutex lock;
    static std::map<std::string, LoadedFile, std::less<>> loaded;

    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) {
        if (error)
            *error = "cannot open";
        return nullptr;
    }
    std::lock_guard held(lock);
    std::erase_if(loaded, [](const auto& entry) { return entry.second.file.expired(); });
    auto at = loaded.find(hostPath.native());
    if (at != loaded.end() && SameFile(at->second, st))
        if (auto file = at->second.file.lock())
            return file;
    auto parsed = LoadHelpFile(hostPath.native(), error);
    if (!parsed)
        return nullptr;
    auto file = std::make_shared<const HelpFile>(std::move(*parsed));
    loaded[hostPath.native()] = LoadedFile{file, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return file;
}

std::optional<std::filesystem::path> FindHelpFile(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    if (name.find_first_of("\\/:") != std::string_view::npos)
        return Existing(std::string(name));

    // An installed program's help libraries lie in the distribution set.
    std::vector<std::string> folders = {dos::CurrentDirectory(), ProgramFolder()};
    if (auto installed = dos::InstallFolder())
        folders.push_back(dos::ToOs2Name(*installed / "dist"));
    for (std::string& folder : dos::ConfigPathList(IsBook(name) ? "BOOKSHELF" : "HELP"))
        folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        if (auto found = Existing(Join(folder, name)))
            return found;
    }
    return std::nullopt;
}

std::vector<std::string> SplitLibraryNames(std::string_view names) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && (names[i] == ' ' || names[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < names.size() && names[i] != ' ' && names[i] != '\t')
            ++i;
        if (i > start)
            out.emplace_back(names.substr(start, i - start));
    }
    return out;
}

} // namespace os2::help
