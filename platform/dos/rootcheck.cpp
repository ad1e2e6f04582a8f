// Where the trust rule (trust.h) is applied: the system root before anything in it is read,
// its CONFIG.SYS and profile folder once it is prepared, and every module before it is loaded.
#include "internal.h"
#include "trust.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

const char* const kOwnFolder = "Set OS2_SYSTEM_ROOT to a folder of your own.";

} // namespace

fs::path TrustedRootFolder(const fs::path& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    return RequireTrusted("The system folder " + root.string(), root, kOwnFolder);
}

void CheckSystemFiles(const fs::path& root) {
    RequireTrusted("The profile folder of the system", root / "profile", kOwnFolder);
    fs::path config = ConfigSysPath();
    std::error_code ec;
    if (!config.empty() && fs::exists(config, ec))
        RequireTrusted("The system's CONFIG.SYS", config, kOwnFolder);
}

void CheckModule(const fs::path& module) {
    RequireTrusted("The module " + module.string(), module,
                   "Take its folder out of LIBPATH in " + ConfigSysPath().string() + ".");
}

} // namespace os2::dos
