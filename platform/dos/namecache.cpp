// Translated names, kept so that a name asked for every period costs one stat of a folder
// instead of a walk over every component. An entry holds while the folder whose listing decided
// it is the same folder with the same modification and status-change times; a folder that is
// gone (ENOENT, ENOTDIR) or changed drops it.
#include <sys/stat.h>
#include <time.h>

#include <mutex>
#include <unordered_map>

#include "internal.h"
#include "system.h"

namespace os2::dos {
namespace {

// A folder changed within this many seconds may change again within the same tick of its
// file system's clock without its time moving; such a translation is not kept.
constexpr time_t kSettledSeconds = 2;
constexpr size_t kMaxEntries = 256;

struct FolderStamp {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};

    bool operator==(const FolderStamp& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && same(modified, other.modified) &&
               same(changed, other.changed);
    }
};

bool StampOf(const char* folder, FolderStamp& stamp) {
    struct stat st;
    if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
    return true;
}

struct Entry {
    HostNameText result;
    std::string folder;
    FolderStamp stamp;
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries;
};

Cache& Names() {
    static Immortal<Cache> cache;
    return *cache;
}

} // namespace

bool LookUpTranslation(std::string_view os2Name, HostNameText& out) {
    auto& cache = Names();
    std::lock_guard guard(cache.lock);
    auto it = cache.entries.find(os2Name);
    if (it == cache.entries.end())
        return false;
    FolderStamp now;
    if (!StampOf(it->second.folder.c_str(), now) || !(now == it->second.stamp)) {
        cache.entries.erase(it);
        return false;
    }
    out.path.assign(it->second.result.path);
    out.exists = it->second.result.exists;
    out.parentExists = it->second.result.parentExists;
    return true;
}

void RememberTranslation(std::string_view os2Name, const HostNameText& result,
                         const std::string& decidedIn) {
    FolderStamp stamp;
    if (!StampOf(decidedIn.c_str(), stamp))
        return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (stamp.modified.tv_sec + kSettledSeconds > now.tv_sec)
        return;
    auto& cache = Names();
    std::lock_guard guard(cache.lock);
    if (cache.entries.size() >= kMaxEntries)
        cache.entries.clear();
    cache.entries.insert_or_assign(std::string(os2Name), Entry{result, decidedIn, stamp});
}

void ForgetTranslations() {
    auto& cache = Names();
    std::lock_guard guard(cache.lock);
    cache.entries.clear();
}

} // namespace os2::dos
