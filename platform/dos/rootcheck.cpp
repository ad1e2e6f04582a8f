// Where the trust rule (trust.h) is applied: the system root before anything in it is read,
// its CONFIG.SYS and profile folder once it is prepared, and every module before it is loaded.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "hostfile.h"
#include "internal.h"
#include "trust.h"

#include <errno.h>

#include <cstdio>
#include <mutex>
#include <set>

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

const char* const kOwnFolder = "Set OS2_SYSTEM_ROOT to a folder of your own.";

} // namespace

fs::path TrustedRootFolder(const fs::path& root, const std::optional<fs::path>& home) {
    // The system goes inside a home; it never makes one.
    std::error_code ec;
    if (home && !fs::is_directory(*home, ec))
        RefuseToGoOn("The home folder " + home->string() + " does not exist. Set HOME, or " +
                     "OS2_SYSTEM_ROOT to a folder of your own.");
    if (!MakeHostFolders(root.string())) {
        int error = errno;
        fs::path above = root;
        while (!above.empty() && above != above.parent_path() && !fs::exists(above, ec))
            above = above.parent_path();
        RefuseToGoOn("The system folder " + root.string() + " cannot be made: " +
                     (error == EACCES || error == EROFS ? above.string() + " is not writable"
                                                        : std::string(std::strerror(error))) +
                     ". " + kOwnFolder);
    }
    return RequireTrusted("The system folder " + root.string(), root, kOwnFolder);
}

void CheckSystemFiles(const fs::path& root) {
    RequireTrusted("The profile folder of the system", root / "profile", kOwnFolder);
    // A FIFO or a device in the profile's place would stall every reader of the profile.
    fs::path profile = root / "profile" / "user.prf";
    struct stat st {};
    if (::stat(profile.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        RefuseToGoOn("The profile " + profile.string() + " is not a regular file. Remove it " +
                     "and start again: an empty profile is made in its place.");
    fs::path config = ConfigSysPath();
    std::error_code ec;
    if (!config.empty() && fs::exists(config, ec))
        RequireTrusted("The system's CONFIG.SYS", config, kOwnFolder);
}

void CheckModule(const fs::path& module) {
    RequireTrusted("The module " + module.string(), module, "Load it from a folder of your own.");
}

bool TrustedOnLibpath(const fs::path& module, const std::string& folder) {
    auto problem = CheckTrusted(module);
    if (!problem)
        return true;
    static Immortal<std::mutex> lock;
    static Immortal<std::set<std::string>> said;
    std::lock_guard guard(*lock);
    if (!(*said).insert(module.string()).second)
        return false;
    std::string where = folder == "." ? "the current folder" : "the LIBPATH folder " + folder;
    std::fprintf(stderr, "%s: %s in %s (%s) is passed over: %s.\n", program_invocation_short_name,
                 module.filename().c_str(), where.c_str(), module.parent_path().c_str(),
                 ProblemText(*problem).c_str());
    return false;
}

} // namespace os2::dos
