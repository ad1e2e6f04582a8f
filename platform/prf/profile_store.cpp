// Reading, writing and replacing the profile file; see profile_store.h for the format.
#include "profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "hooks.h"
#include "hostfile.h"
#include "os2prf.h"
#include "system.h"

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

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(put);
    }
    return true;
}

// A folder the system may not write to; read-only holds for root too.
bool FolderWritable(const fs::path& folder) {
    struct stat st;
    // Looks at the owner's write bit instead of calling access(), which would grant root the write
    // regardless.
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

void KeepDamaged(const fs::path& file) {
    char stamp[32];
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path copy = file;
    // The stamp has a resolution of one second; a second copy within the same second overwrites
    // the first.
    copy += std::string(".bad-") + stamp;
    std::error_code ec;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
}

// Temporary files of writers that were killed before their rename.
void RemoveStale(const fs::path& file) {
    std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    // Runs under the writers' lock, so no temporary file found here belongs to a writer still at
    // work. An error ends the sweep quietly; the write goes on without it.
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix))
            fs::remove(it->path(), ec);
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
    if (hini == HINI_USERPROFILE || hini == HINI_PROFILE)
        return folder / "user.prf";
    if (hini == HINI_SYSTEMPROFILE)
        return folder / "system.prf";
    return {};
}

FileState ReadProfile(const fs::path& file, Profile& profile) {
    std::optional<std::string> text = dos::ReadHostFile(file.string());
    if (!text) {
        profile.clear();
        return FileState::Missing;
    }
    return ParseProfile(*text, profile);
}

// Everything from reading to renaming happens under one exclusive lock; reading before taking it
// would let two writers overwrite each other's keys.
bool UpdateProfile(const fs::path& file, const std::function<void(Profile&)>& change) {
    if (file.empty() || dos::ProfileWritesFail())
        return false;
    fs::path folder = file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!FolderWritable(folder))
        return false;
    // The lock sits on a file of its own because rename puts a new file in the profile's place,
    // and a lock on the old one would no longer keep others out.
    Descriptor lock{::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)};
    if (lock.fd < 0)
        return false;
    while (::flock(lock.fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return false;
    // A profile the user made read-only refuses writes rather than being replaced; a replaced
    // one keeps the permissions it had.
    struct stat existing {};
    bool present = ::stat(file.c_str(), &existing) == 0;
    if (present && (existing.st_mode & S_IWUSR) == 0)
        return false;

    Profile profile;
    // The copy has to be made now, before the rename below replaces the damaged file.
    if (ReadProfile(file, profile) == FileState::Damaged)
        KeepDamaged(file);
    // Runs with the lock held, so `change` must not call UpdateProfile on the same folder: it
    // would wait for its own lock.
    change(profile);

    RemoveStale(file);
    // The temporary file lies in the same folder, since rename can't cross file systems. mkostemp
    // writes the chosen name back into `pattern`.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    Descriptor temp{::mkostemp(pattern.data(), O_CLOEXEC)};
    if (temp.fd < 0)
        return false;
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete contents. mkostemp creates the file private to its owner, so its mode is set
    // afterwards.
    bool written = WriteAll(temp.fd, FormatProfile(profile)) && ::fsync(temp.fd) == 0;
    ::fchmod(temp.fd, present ? existing.st_mode & 07777 : 0644);
    if (!written || ::rename(pattern.c_str(), file.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. It is best effort: the new
    // file is already in place, so the result stays true.
    Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return true;
}

} // namespace os2::prf
