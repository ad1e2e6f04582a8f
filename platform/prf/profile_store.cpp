// Reading, writing and replacing the profile file; see profile_store.h for the format.
#include "profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "hooks.h"
#include "hostfile.h"
#include "os2prf.h"
#include "system.h"
#include "trust.h"

namespace fs = std::filesystem;

namespace os2::prf {
namespace {

constexpr std::string_view kHeader = "#OS2PRF 1";
constexpr std::string_view kEnd = "#END";

// Decides which bytes the file can't hold as they are. A raw line break would split a line and a
// raw backslash would read as the start of an escape.
bool NeedsEscape(unsigned char c, bool name, bool first) {
    if (c < 0x20 || c > 0x7E || c == '\\')
        return true;
    if (name && (c == '=' || c == '[' || c == ']'))
        return true;
    // Only the first byte of a name is at stake here: "#hash" becomes \x23hash, so no name line
    // begins like the header or the end line, while "a#b" stays as it is.
    return name && first && (c == '#' || c == ' ');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes Escape and fails at the first malformed escape, leaving in `out` what was decoded so far.
// Hex digits of either case are taken, though Escape writes capitals.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // An escape needs four characters. For "\x4" the size is 3 and i + 3 is 3, so it is
        // refused before any index runs past the end.
        if (i + 3 >= text.size())
            return false;
        if (text[i + 1] != 'x')
            return false;
        int high = HexValue(text[i + 2]), low = HexValue(text[i + 3]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return true;
}

// Closes its descriptor on every way out of the scope; for the lock file, closing is also what
// releases the lock.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A folder the system may not write to; read-only holds for root too.
bool FolderWritable(const fs::path& folder) {
    struct stat st;
    // Looks at the owner's write bit instead of calling access(), which would grant root the write
    // regardless.
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// The copy of a damaged file, kept beside it before anything replaces it; its name, or empty
// when it could not be made.
std::string KeepDamaged(const fs::path& file) {
    char stamp[32];
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string copy = file.string() + ".bad-" + stamp;
    std::optional<std::string> text = dos::ReadHostFile(file.string());
    if (!text || !dos::ReplaceHostFile(copy, *text, 0600))
        return {};
    return copy;
}

// How long a write waits for another program to let go of the profile's lock: a change of
// the user's is refused as not written rather than freeze the window that made it.
constexpr std::chrono::milliseconds kLockWait{2000};

// Takes the lock, waiting at most `limit`. The wait is a blocking flock in a thread of its
// own, so that the kernel wakes this writer as soon as the lock is let go (one that polled
// would lose it again and again to a writer that takes it back at once); a wait given up
// lets go of the lock as soon as that thread gets it.
bool LockWithin(int fd, std::chrono::milliseconds limit) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        return false;
    struct Wait {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false, locked = false, givenUp = false;
    };
    auto wait = std::make_shared<Wait>();
    int shared = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); // the same open file, which holds the lock
    if (shared < 0)
        return false;
    std::thread([wait, shared] {
        int result;
        while ((result = ::flock(shared, LOCK_EX)) != 0 && errno == EINTR) {
        }
        std::lock_guard guard(wait->lock);
        wait->finished = true;
        wait->locked = result == 0;
        if (wait->givenUp && wait->locked)
            ::flock(shared, LOCK_UN);
        ::close(shared);
        wait->done.notify_all();
    }).detach();
    std::unique_lock guard(wait->lock);
    if (!wait->done.wait_for(guard, limit, [&] { return wait->finished; })) {
        wait->givenUp = true;
        errno = EWOULDBLOCK;
        return false;
    }
    return wait->locked;
}

// The lock every writer of the folder takes, on a file only its owner may open: anyone else
// who could open it could hold it. One that others could open (made under a wider umask) is
// made anew, since a descriptor opened before would still take it.
int TakeLock(const fs::path& folder) {
    fs::path name = folder / ".lock";
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 ||
                        st.st_uid != ::geteuid())) {
            ::close(fd);
            fd = -1;
            ::unlink(name.c_str());
        }
    }
    if (fd < 0)
        return -1;
    if (!LockWithin(fd, kLockWait)) {
        if (errno == EWOULDBLOCK)
            dos::TellUser("The profile " + (folder / "user.prf").string() +
                          " is busy: another program holds its lock (" + name.string() +
                          "). The change was not saved.");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Temporary files of writers that were killed before their rename (every writer holds the
// lock, so none is in use), in the form of today and of earlier versions.
void RemoveStale(const fs::path& file) {
    std::string name = file.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry.starts_with("." + name + ".new-") || entry.starts_with(name + ".tmp-"))
            fs::remove(it->path(), ec);
    }
}

} // namespace

std::string Escape(std::string_view bytes, bool name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; without the cast, byte 0xFF could give a negative index into
        // the digits.
        auto c = static_cast<unsigned char>(bytes[i]);
        if (NeedsEscape(c, name, i == 0)) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {

// Fills `profile` line by line and returns at the first fault, so pairs stored before it stay. An
// empty text counts as Missing, not Damaged.
FileState ParseInto(std::string_view text, Profile& profile) {
    if (text.empty())
        return FileState::Missing;
    size_t position = 0;
    auto nextLine = [&](std::string_view& line) {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            return false; // a line without its break was cut short
        line = text.substr(position, end - position);
        position = end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kHeader)
        return FileState::Damaged;
    // Points into the map's node, which stays put when further applications are inserted.
    Keys* current = nullptr;
    std::string name, value;
    while (nextLine(line)) {
        // The end line must also be the last thing in the text; trailing bytes make it Damaged
        // although all pairs are kept.
        if (line == kEnd)
            return position == text.size() ? FileState::Sound : FileState::Damaged;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            if (!Unescape(line.substr(1, line.size() - 2), name) || name.empty())
                return FileState::Damaged;
            // An application that appears twice continues with the same keys, and a repeated key
            // takes the later value.
            current = &profile[name];
            continue;
        }
        // The first '=' divides the line. Names have theirs escaped, values do not: k=a=b is key k
        // with value a=b.
        size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos || eq == 0)
            return FileState::Damaged;
        if (!Unescape(line.substr(0, eq), name) || !Unescape(line.substr(eq + 1), value))
            return FileState::Damaged;
        (*current)[name] = value;
    }
    return FileState::Damaged;
}

} // namespace

FileState ParseProfile(std::string_view text, Profile& profile) {
    profile.clear();
    FileState state = ParseInto(text, profile);
    // An application without keys is no application.
    std::erase_if(profile, [](const auto& app) { return app.second.empty(); });
    return state;
}

// Map order makes the output depend on the contents alone, and skipping empty applications matches
// ParseProfile, so a parsed profile reads back equal.
std::string FormatProfile(const Profile& profile) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [app, keys] : profile) {
        if (keys.empty())
            continue;
        text += "[" + Escape(app, true) + "]\n";
        for (const auto& [key, value] : keys)
            text += Escape(key, true) + "=" + Escape(value, false) + "\n";
    }
    text += kEnd;
    text += '\n';
    return text;
}

fs::path ProfileFile(HINI hini, bool forWriting) {
    fs::path folder = dos::SystemRoot() / "profile";
    // The combined handle reads and writes the user's side.
    (void)forWriting;
    fs::path file;
    if (hini == HINI_USERPROFILE || hini == HINI_PROFILE)
        file = folder / "user.prf";
    else if (hini == HINI_SYSTEMPROFILE)
        file = folder / "system.prf";
    else
        return {};
    // The first use of a profile file in a program says whether it is damaged.
    static std::mutex lock;
    static std::set<fs::path> checked;
    {
        std::lock_guard guard(lock);
        if (!checked.insert(file).second)
            return file;
    }
    ReportDamage(file);
    return file;
}

FileState ReadProfile(const fs::path& file, Profile& profile) {
    std::optional<std::string> text = dos::ReadHostFile(file.string());
    if (!text) {
        profile.clear();
        return FileState::Missing;
    }
    return ParseProfile(*text, profile);
}

bool UpdateProfile(const fs::path& file, const std::function<void(Profile&)>& change,
                   std::string* damagedCopy) {
    if (file.empty() || dos::ProfileWritesFail())
        return false;
    fs::path folder = file.parent_path();
    dos::MakeHostFolders(folder.string());
    if (!FolderWritable(folder))
        return false;
    Descriptor lock{TakeLock(folder)};
    if (lock.fd < 0)
        return false;
    // A profile the user made read-only refuses writes rather than being replaced; a replaced
    // one keeps the permissions it had.
    struct stat existing {};
    bool present = ::stat(file.c_str(), &existing) == 0;
    if (present && ((existing.st_mode & S_IWUSR) == 0 || !S_ISREG(existing.st_mode)))
        return false;

    Profile profile;
    if (ReadProfile(file, profile) == FileState::Damaged) {
        std::string copy = KeepDamaged(file);
        if (damagedCopy)
            *damagedCopy = copy;
    }
    change(profile);

    RemoveStale(file);
    return dos::ReplaceHostFile(file.string(), FormatProfile(profile), 0600);
}

void ReportDamage(const fs::path& file) {
    Profile profile;
    if (ReadProfile(file, profile) != FileState::Damaged)
        return;
    // Kept aside once, and what could be read written back sound, so that the next start
    // finds nothing to report.
    std::string copy;
    if (UpdateProfile(
            file, [](Profile&) {}, &copy) &&
        !copy.empty())
        dos::TellUser("The profile " + file.string() + " is damaged, copy kept at " + copy +
                      "; what could be read of it is used.");
    else
        dos::TellUser("The profile " + file.string() + " is damaged and cannot be repaired; " +
                      "what could be read of it is used.");
}

} // namespace os2::prf
