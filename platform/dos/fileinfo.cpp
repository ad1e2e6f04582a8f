// What a file looks like to the system: its stamps, size and attributes, the swap file that
// stands for the host's swap, and the rules for read-only and running programs.
//
// The creation stamp is the one kept in the file's extended attribute user.os2.created, else
// its last-write time; DosCopy carries both, so a copy compares equal to its source.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "internal.h"
#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {

// The value stored under this name is decimal text, seconds as a time_t: DosCopy and
// DosSetPathInfo write it, and CreationTime parses it. The "user." prefix puts it among the
// attributes CopyAttributes carries over, so a stamp once kept follows the file into its copies.
const char* const kCreatedAttribute = "user.os2.created";

// Several host errors fold into one system code, and an unlisted one becomes ERROR_GEN_FAILURE.
// ENOENT gives "file not found" even when a folder on the way is absent, so callers that must tell
// the two apart look at parentExists first.
APIRET ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return ERROR_ACCESS_DENIED;
    case ETXTBSY:
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_GEN_FAILURE;
}

// Looks at the mode bits alone, not at what the calling user may do: 0444 is read-only, while 0464
// is not, since one write bit of any class is enough.
bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Asks the kernel by opening for writing, which fails with ETXTBSY while the file runs as a
// program. Nothing is truncated or written, and O_NONBLOCK keeps a FIFO from holding up the call.
// Any other failure to open counts as not in use.
bool IsInUse(const fs::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == ETXTBSY;
}

// Stamps hold local time, years since 1980 and seconds in units of two, so an odd second is lost:
// 59 is stored as 29 and reads back as 58.
void ToFileStamp(time_t when, FDATE& date, FTIME& time) {
    struct tm local {};
    localtime_r(&when, &local);
    int year = local.tm_year + 1900 - 1980;
    // A time before 1980 has no stamp of its own and becomes midnight on 1 January 1980.
    if (year < 0) {
        date = {1, 1, 0};
        time = {0, 0, 0};
        return;
    }
    date.day = static_cast<USHORT>(local.tm_mday);
    date.month = static_cast<USHORT>(local.tm_mon + 1);
    // Years after 2107 stay at 127, the most the field's seven bits hold; month and day are kept.
    date.year = static_cast<USHORT>(year > 127 ? 127 : year);
    time.twosecs = static_cast<USHORT>(local.tm_sec / 2);
    time.minutes = static_cast<USHORT>(local.tm_min);
    time.hours = static_cast<USHORT>(local.tm_hour);
}

// The inverse of ToFileStamp. tm_year counts from 1900 and the stamp from 1980, hence the 80: a
// stamp year of 45 gives 125, which is 2025. With tm_isdst at -1, mktime works out daylight saving
// for that date itself.
time_t FromFileStamp(const FDATE& date, const FTIME& time) {
    struct tm local {};
    local.tm_mday = date.day;
    local.tm_mon = date.month - 1;
    local.tm_year = date.year + 80;
    local.tm_hour = time.hours;
    local.tm_min = time.minutes;
    local.tm_sec = time.twosecs * 2;
    local.tm_isdst = -1;
    return mktime(&local);
}

time_t CreationTime(const fs::path& path, const struct stat& st) {
    char text[32] = {};
    // One byte less than the buffer keeps the text zero-terminated for strtoll. A missing or
    // longer value, or one that does not start with a number, falls through to the last-write
    // time.
    ssize_t length = ::getxattr(path.c_str(), kCreatedAttribute, text, sizeof text - 1);
    if (length > 0) {
        char* end = nullptr;
        long long value = std::strtoll(text, &end, 10);
        if (end != text)
            return static_cast<time_t>(value);
    }
    return st.st_mtime;
}

namespace {

// `overlay`: the swap file that only its folder holds, whose stamps are the folder's.
void Fill(const fs::path& path, const struct stat& st, bool swap, bool overlay,
          FILESTATUS3& status) {
    // A directory sets no sizes below, so its zeros come from here.
    std::memset(&status, 0, sizeof status);
    ToFileStamp(overlay ? st.st_mtime : CreationTime(path, st), status.fdateCreation,
                status.ftimeCreation);
    ToFileStamp(st.st_atime, status.fdateLastAccess, status.ftimeLastAccess);
    ToFileStamp(st.st_mtime, status.fdateLastWrite, status.ftimeLastWrite);
    if (S_ISDIR(st.st_mode)) {
        status.attrFile = FILE_DIRECTORY;
    } else {
        status.cbFile = static_cast<ULONGLONG>(st.st_size);
        // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are
        // 4096 bytes allocated.
        status.cbFileAlloc = static_cast<ULONGLONG>(st.st_blocks) * 512;
        status.attrFile = FILE_ARCHIVED;
    }
    if (IsReadOnly(st))
        status.attrFile |= FILE_READONLY;
    if (path.filename().string().starts_with('.'))
        status.attrFile |= FILE_HIDDEN;
    // Must follow the branch above, whose sizes it replaces.
    if (swap) {
        // Like a file of /proc: its size is the host's swap in use.
        status.cbFile = status.cbFileAlloc = HostSwapInUse();
    }
}

} // namespace

// A swap file that really exists keeps its own stamps and attributes; only its sizes are replaced.
void FillStatus(const fs::path& path, const struct stat& st, FILESTATUS3& status) {
    Fill(path, st, IsSwapFile(path), false, status);
}

// The status of a host entry, including the swap file when only its folder exists.
APIRET QueryStatus(const HostName& host, FILESTATUS3& status) {
    struct stat st;
    // The translation has just looked for the name: one it did not find needs no stat.
    if (host.exists && ::stat(host.path.c_str(), &st) == 0) {
        FillStatus(host.path, st, status);
        return NO_ERROR;
    }
    if (host.parentExists && IsSwapFile(host.path) &&
        ::stat(host.path.parent_path().c_str(), &st) == 0) {
        // The folder's stat lends its stamps; without this mode Fill would report a directory, or
        // a read-only file if the folder has no write bits.
        st.st_mode = S_IFREG | 0644;
        Fill(host.path, st, true, true, status);
        return NO_ERROR;
    }
    return host.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace os2::dos

APIRET APIENTRY DosQueryPathInfo(PCSZ pszPath, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
    if (!pszPath || !pInfoBuf)
        return ERROR_INVALID_PARAMETER;
    APIRET error = NO_ERROR;
    switch (ulInfoLevel) {
    // The name is only translated, so the file itself need not exist.
    case FIL_QUERYFULLNAME: {
        auto host = os2::dos::ToHostPath(pszPath, &error);
        if (!host)
            return error;
        std::string full = os2::dos::ToOs2Name(host->path);
        // The terminating zero needs room too: a name of 10 characters takes 11 bytes.
        if (full.size() + 1 > cbInfoBuf)
            return ERROR_BUFFER_OVERFLOW;
        std::memcpy(pInfoBuf, full.c_str(), full.size() + 1);
        return NO_ERROR;
    }
    case FIL_STANDARD: {
        if (cbInfoBuf < sizeof(FILESTATUS3))
            return ERROR_BUFFER_OVERFLOW;
        auto host = os2::dos::ToHostPath(pszPath, &error);
        if (!host)
            return error == ERROR_INVALID_DRIVE ? ERROR_PATH_NOT_FOUND : error;
        return os2::dos::QueryStatus(*host, *static_cast<FILESTATUS3*>(pInfoBuf));
    }
    }
    return ERROR_INVALID_LEVEL;
}

// The read-only attribute is applied on every call, each stamp only when its date is set. Sizes,
// the last-access stamp and the other attributes in the buffer are ignored.
APIRET APIENTRY DosSetPathInfo(PCSZ pszPath, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,
                               ULONG flOptions) {
    (void)flOptions;
    if (!pszPath || !pInfoBuf)
        return ERROR_INVALID_PARAMETER;
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (cbInfoBuf < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    APIRET error = NO_ERROR;
    auto host = os2::dos::ToHostPath(pszPath, &error);
    if (!host)
        return error;
    if (!host->exists)
        return host->parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    const auto& status = *static_cast<const FILESTATUS3*>(pInfoBuf);
    struct stat st;
    if (::stat(host->path.c_str(), &st) != 0)
        return os2::dos::ErrorFromErrno(errno);
    mode_t mode = st.st_mode & 07777;
    // Read-only clears every write bit, and clearing it gives back the owner's alone: 0664 becomes
    // 0444, then 0644.
    mode = (status.attrFile & FILE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::chmod(host->path.c_str(), mode) != 0)
        return os2::dos::ErrorFromErrno(errno);
    // A date with day and month both zero means "leave this stamp as it is".
    auto isSet = [](const FDATE& date) { return date.day != 0 || date.month != 0; };
    if (isSet(status.fdateLastWrite)) {
        struct timespec times[2];
        // UTIME_OMIT leaves the access time untouched, and tv_sec beside it is not read.
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = os2::dos::FromFileStamp(status.fdateLastWrite, status.ftimeLastWrite);
        times[1].tv_nsec = 0;
        if (::utimensat(AT_FDCWD, host->path.c_str(), times, 0) != 0)
            return os2::dos::ErrorFromErrno(errno);
    }
    if (isSet(status.fdateCreation)) {
        std::string text = std::to_string(static_cast<long long>(
            os2::dos::FromFileStamp(status.fdateCreation, status.ftimeCreation)));
        ::setxattr(host->path.c_str(), os2::dos::kCreatedAttribute, text.data(), text.size(), 0);
    }
    return NO_ERROR;
}
