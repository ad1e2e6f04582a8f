// DosOpenStream: C streams on OS/2 names. In text mode "\n" goes to disk as CR LF and a CR
// before LF is dropped on reading, as the system's C runtime has always done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "internal.h"
#include "system.h"

namespace os2::dos {
namespace {

// State behind one text-mode stream, handed to the Text callbacks as their cookie. It owns the
// descriptor from a successful open until TextClose. The lookahead is a byte already taken from
// the descriptor but not yet delivered.
struct TextFile {
    int fd = -1;
    bool pendingCr = false; // a CR ended the last read; it is dropped if LF follows
    char lookahead = 0;
    bool haveLookahead = false;
};

// Repeats a read that a signal interrupted. The count may be short, and 0 means end of file.
ssize_t RawRead(int fd, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Loops because one write may take only part of the data. On false, an earlier part may already be
// on disk.
bool RawWrite(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Fetches one byte at a time, so the descriptor never runs more than the single lookahead byte
// ahead of what the caller gets.
ssize_t TextRead(void* cookie, char* buffer, size_t size) {
    auto* file = static_cast<TextFile*>(cookie);
    size_t out = 0;
    while (out < size) {
        char c;
        if (file->haveLookahead) {
            c = file->lookahead;
            file->haveLookahead = false;
        } else {
            ssize_t got = RawRead(file->fd, &c, 1);
            // Bytes gathered before an error are delivered first; -1 is returned only when there
            // are none.
            if (got < 0)
                return out ? static_cast<ssize_t>(out) : -1;
            if (got == 0)
                break;
        }
        if (c == '\r') {
            char next;
            ssize_t got = RawRead(file->fd, &next, 1);
            if (got == 1 && next == '\n') {
                buffer[out++] = '\n';
                continue;
            }
            // The byte after a lone CR goes back through the loop, since it may be a CR that
            // starts a pair: CR CR LF reads as CR and "\n". A CR at end of file is kept.
            if (got == 1) {
                file->lookahead = next;
                file->haveLookahead = true;
            }
        }
        buffer[out++] = c;
        // Hand back whole lines as soon as they are there.
        if (c == '\n')
            break;
    }
    return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* data, size_t size) {
    auto* file = static_cast<TextFile*>(cookie);
    std::string out;
    out.reserve(size + size / 8);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            out += '\r';
        out += data[i];
    }
    // A cookie write function reports failure as 0, not as a negative number.
    if (!RawWrite(file->fd, out.data(), out.size()))
        return 0;
    // Counts the caller's bytes, not the added CRs: "a\n" puts 3 bytes on disk and returns 2.
    return static_cast<ssize_t>(size);
}

// Offsets are positions in the host file, so each CR on disk counts.
int TextSeek(void* cookie, off64_t* offset, int whence) {
    auto* file = static_cast<TextFile*>(cookie);
    off_t position = ::lseek(file->fd, *offset, whence);
    if (position < 0)
        return -1;
    // The held byte belongs to the old position and must not appear at the new one.
    file->haveLookahead = false;
    *offset = position;
    return 0;
}

// The state is freed even when close reports an error.
int TextClose(void* cookie) {
    std::unique_ptr<TextFile> file(static_cast<TextFile*>(cookie));
    return ::close(file->fd);
}

} // namespace
} // namespace os2::dos

FILE* DosOpenStream(PCSZ pszName, PCSZ pszMode) {
    if (!pszName || !pszMode || !*pszMode) {
        errno = EINVAL;
        return nullptr;
    }
    std::string mode(pszMode);
    // Only the first letter, 'b' and '+' have an effect; without 'b' the stream is in text mode.
    bool binary = mode.find('b') != std::string::npos;
    bool plus = mode.find('+') != std::string::npos;
    int flags = O_CLOEXEC;
    switch (mode[0]) {
    case 'r':
        flags |= plus ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        errno = EINVAL;
        return nullptr;
    }
    auto host = os2::dos::ToHostPath(pszName);
    if (!host) {
        errno = ENOENT;
        return nullptr;
    }
    bool writing = (flags & O_ACCMODE) != O_RDONLY;
    struct stat st;
    // Checked before open, because 'w' truncates at once and a read-only open of a folder would
    // succeed.
    if (host->exists && ::stat(host->path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        if (writing && os2::dos::IsReadOnly(st)) {
            errno = EACCES; // read-only holds for every user of the system
            return nullptr;
        }
    }
    int fd = ::open(host->path.c_str(), flags, 0644);
    if (fd < 0)
        return nullptr;
    // Rebuilt from the parsed parts so that other letters don't reach the C library: "rb+" becomes
    // "r+".
    std::string cmode = mode[0] == 'r'   ? (plus ? "r+" : "r")
                        : mode[0] == 'w' ? (plus ? "w+" : "w")
                                         : (plus ? "a+" : "a");
    if (binary) {
        // A failed fdopen leaves the descriptor open, so it is closed here.
        FILE* stream = ::fdopen(fd, cmode.c_str());
        if (!stream)
            ::close(fd);
        return stream;
    }
    auto file = std::make_unique<os2::dos::TextFile>();
    file->fd = fd;
    cookie_io_functions_t io{os2::dos::TextRead, os2::dos::TextWrite, os2::dos::TextSeek,
                             os2::dos::TextClose};
    // Until this succeeds, the unique_ptr frees the state, but the descriptor has to be closed by
    // hand.
    FILE* stream = ::fopencookie(file.get(), cmode.c_str(), io);
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    file.release(); // closed by TextClose
    return stream;
}
