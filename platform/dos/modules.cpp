// Loadable modules: a module name is looked up as <name>.dll (lower case) in the folders of
// the system's LIBPATH and loaded with the host's dynamic loader, once the module and the
// folders above it are found safe (trust.h); an unsafe one is passed over.
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>

#include "internal.h"
#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

struct ModuleTable {
    std::mutex lock;
    std::map<HMODULE, void*> handles;
    HMODULE next = 1;
};

ModuleTable& Modules() {
    static Immortal<ModuleTable> table;
    return *table;
}

void SetFailName(PSZ buffer, ULONG size, const std::string& name) {
    if (!buffer || size == 0)
        return;
    size_t length = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<fs::path> FindModule(const std::string& name) {
    std::string file = LowerCase(name);
    if (!file.ends_with(".dll"))
        file += ".dll";
    if (name.find_first_of("\\/:") != std::string::npos) {
        auto host = ToHostPath(file);
        if (!host || !host->exists)
            return std::nullopt;
        CheckModule(host->path);
        return host->path;
    }
    for (const auto& folder : ConfigPathList("LIBPATH")) {
        auto host = ToHostPath(folder + "\\" + file);
        // Code from a folder that other users may change is never loaded: the search goes on
        // in the next folder, so that a module planted in a shared current folder cannot
        // keep the program from starting.
        if (host && host->exists && fs::is_regular_file(host->path) &&
            TrustedOnLibpath(host->path, folder))
            return host->path;
    }
    return std::nullopt;
}

} // namespace
} // namespace os2::dos

APIRET APIENTRY DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName, PHMODULE phmod) {
    if (!pszModName || !*pszModName || !phmod) {
        os2::dos::SetFailName(pszFailName, cbFailName, pszModName ? pszModName : "");
        return ERROR_INVALID_PARAMETER;
    }
    std::string name(pszModName);
    auto path = os2::dos::FindModule(name);
    if (!path) {
        os2::dos::SetFailName(pszFailName, cbFailName, os2::dos::UpperCase(name));
        return ERROR_FILE_NOT_FOUND;
    }
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // The loader names the file that failed, which may be one the module needs.
        std::string why = ::dlerror();
        std::string failed = why.substr(0, why.find(':'));
        if (failed.empty() || failed == path->string())
            failed = os2::dos::UpperCase(name);
        os2::dos::SetFailName(pszFailName, cbFailName, failed);
        return ERROR_BAD_EXE_FORMAT;
    }
    auto& table = os2::dos::Modules();
    std::lock_guard guard(table.lock);
    for (auto& [id, loaded] : table.handles)
        if (loaded == handle) {
            ::dlclose(handle); // the loader counts; one of ours is enough
            *phmod = id;
            return NO_ERROR;
        }
    HMODULE id = table.next++;
    table.handles[id] = handle;
    *phmod = id;
    return NO_ERROR;
}

APIRET APIENTRY DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
    if (!ppfn)
        return ERROR_INVALID_PARAMETER;
    *ppfn = nullptr;
    void* handle = nullptr;
    {
        auto& table = os2::dos::Modules();
        std::lock_guard guard(table.lock);
        auto it = table.handles.find(hmod);
        if (it == table.handles.end())
            return ERROR_INVALID_HANDLE;
        handle = it->second;
    }
    if (ordinal != 0 || !pszName || !*pszName)
        return ERROR_PROC_NOT_FOUND; // our modules export by name only
    void* address = ::dlsym(handle, pszName);
    if (!address)
        return ERROR_PROC_NOT_FOUND;
    *ppfn = reinterpret_cast<PFN>(address);
    return NO_ERROR;
}

APIRET APIENTRY DosFreeModule(HMODULE hmod) {
    auto& table = os2::dos::Modules();
    std::lock_guard guard(table.lock);
    auto it = table.handles.find(hmod);
    if (it == table.handles.end())
        return ERROR_INVALID_HANDLE;
    ::dlclose(it->second);
    table.handles.erase(it);
    return NO_ERROR;
}
