// DosCopy, DosDelete, DosCreateDir and DosDeleteDir with the system's rules: a running program's
// file can be neither replaced nor deleted, a read-only one is refused, and a copy is never seen
// half written (it is made beside the target and renamed into place).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "hostfile.h"
#include "internal.h"
#include "system.h"

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

// Permission bits without the write permission of group and others.
constexpr mode_t kNoOthersWriting = 07755;

// Tells a missing last part of the name from a missing folder above it, which callers see as two
// different errors.
APIRET Missing(const HostName& host) {
    return host.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Closes a descriptor and removes the temporary file unless kept.
struct TempFile {
    // The path is filled in only once the file has been created, so a failed creation leaves
    // nothing to unlink. On every early return from Copy the destructor then clears away the
    // partial copy.
    int fd = -1;
    fs::path path;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        if (!keep && !path.empty())
            ::unlink(path.c_str());
    }
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies from the current offset of `from` to that of `to` and rewinds neither, so two calls on
// the same target put one file after the other. Copy uses this to append.
APIRET CopyBytes(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return ERROR_READ_FAULT;
        }
        if (got == 0)
            return NO_ERROR;
        // A write may take less than asked. If 65536 bytes were read and 40000 written, the next
        // round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
            }
            done += put;
        }
    }
}

// The file's extended attributes of the user namespace; false when they cannot be copied.
bool CopyAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    // An empty list, or a file system without extended attributes, means there is nothing to lose
    // and counts as success.
    if (size <= 0)
        return size == 0 || errno == ENOTSUP;
    std::vector<char> names(static_cast<size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0)
        return false;
    bool ok = true;
    // The list is a run of NUL-terminated names, so each step skips one name and its terminator.
    for (const char* name = names.data(); name < names.data() + size;
         name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        // One attribute that fails marks the result but does not stop the loop; the others are
        // still copied.
        if (length < 0) {
            ok = false;
            continue;
        }
        std::vector<char> value(static_cast<size_t>(length));
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0)
            ok = false;
    }
    return ok;
}

// Whether an existing file may be replaced or removed.
APIRET CheckReplaceable(const fs::path& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return ERROR_ACCESS_DENIED;
    if (IsReadOnly(st))
        return ERROR_ACCESS_DENIED;
    if (IsInUse(path))
        return ERROR_SHARING_VIOLATION;
    return NO_ERROR;
}

APIRET Copy(PCSZ sourceName, PCSZ targetName, ULONG option) {
    APIRET error = NO_ERROR;
    auto source = ToHostPath(sourceName, &error);
    if (!source)
        return error == ERROR_INVALID_DRIVE ? ERROR_PATH_NOT_FOUND : error;
    if (!source->exists)
        return Missing(*source);
    struct stat sourceStat;
    if (::stat(source->path.c_str(), &sourceStat) != 0)
        return ErrorFromErrno(errno);
    if (S_ISDIR(sourceStat.st_mode))
        return ERROR_ACCESS_DENIED;

    auto target = ToHostPath(targetName, &error);
    if (!target)
        return error == ERROR_INVALID_DRIVE ? ERROR_PATH_NOT_FOUND : error;
    struct stat targetStat;
    if (target->exists && ::stat(target->path.c_str(), &targetStat) == 0 &&
        S_ISDIR(targetStat.st_mode)) {
        // Copying into a folder keeps the source's name.
        std::string inside = ToOs2Name(target->path) + "\\" + source->path.filename().string();
        target = ToHostPath(inside, &error);
        if (!target)
            return error;
    }
    if (!target->exists && !target->parentExists)
        return ERROR_PATH_NOT_FOUND;
    bool replacing = target->exists && ::stat(target->path.c_str(), &targetStat) == 0;
    if (replacing) {
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            return ERROR_SHARING_VIOLATION;
        if (!(option & (DCPY_EXISTING | DCPY_APPEND)))
            return ERROR_ACCESS_DENIED;
        if (APIRET rc = CheckReplaceable(target->path, targetStat))
            return rc;
    }

    Descriptor in{::open(source->path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return ErrorFromErrno(errno);
    // A target that is a symbolic link is replaced where it points (CONFIG.SYS may be one).
    fs::path written = LinkTarget(target->path.string());
    TempFile temp;
    std::string pattern =
        (written.parent_path() / ("." + written.filename().string() + ".copy-XXXXXX")).string();
    temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (temp.fd < 0)
        return ErrorFromErrno(errno);
    temp.path = pattern;

    bool append = replacing && (option & DCPY_APPEND);
    if (append) {
        Descriptor old{::open(target->path.c_str(), O_RDONLY | O_CLOEXEC)};
        if (old.fd < 0)
            return ErrorFromErrno(errno);
        if (APIRET rc = CopyBytes(old.fd, temp.fd))
            return rc;
    }
    if (APIRET rc = CopyBytes(in.fd, temp.fd))
        return rc;
    if (!append) {
        bool eas = CopyAttributes(in.fd, temp.fd);
        if (!eas && (option & DCPY_FAILEAS))
            return ERROR_EAS_NOT_SUPPORTED;
        // A source without a kept creation stamp shows its last-write time as one; the copy
        // keeps that, so that it stays its creation stamp when the copy is changed later.
        if (::fgetxattr(in.fd, kCreatedAttribute, nullptr, 0) < 0) {
            std::string created = std::to_string(static_cast<long long>(sourceStat.st_mtime));
            ::fsetxattr(temp.fd, kCreatedAttribute, created.data(), created.size(), 0);
        }
        struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        ::futimens(temp.fd, times);
        // Whatever the source allowed, no one else may change the copy (a program a launcher
        // starts, most of all).
        ::fchmod(temp.fd, sourceStat.st_mode & kNoOthersWriting & ~CurrentUmask());
    } else {
        ::fchmod(temp.fd, targetStat.st_mode & kNoOthersWriting);
    }
    if (::fsync(temp.fd) != 0)
        return ERROR_WRITE_FAULT;

    // The target may have been started meanwhile: test again right before it is replaced.
    if (replacing && IsInUse(target->path))
        return ERROR_SHARING_VIOLATION;
    if (::rename(temp.path.c_str(), written.c_str()) != 0)
        return ErrorFromErrno(errno);
    temp.keep = true;
    return NO_ERROR;
}

// The host name of a name a call was given; a drive that does not exist is a path not found.
std::optional<HostName> CallersPath(PCSZ name, APIRET& error) {
    if (!name) {
        error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
    }
    auto host = ToHostPath(name, &error);
    if (!host && error == ERROR_INVALID_DRIVE)
        error = ERROR_PATH_NOT_FOUND;
    return host;
}

} // namespace
} // namespace os2::dos

APIRET APIENTRY DosCopy(PCSZ pszSource, PCSZ pszTarget, ULONG option) {
    if (!pszSource || !pszTarget)
        return ERROR_INVALID_PARAMETER;
    return os2::dos::Copy(pszSource, pszTarget, option);
}

APIRET APIENTRY DosDelete(PCSZ pszFile) {
    APIRET error = NO_ERROR;
    auto host = os2::dos::CallersPath(pszFile, error);
    if (!host)
        return error;
    if (!host->exists)
        return os2::dos::Missing(*host);
    struct stat st;
    if (::lstat(host->path.c_str(), &st) != 0)
        return os2::dos::ErrorFromErrno(errno);
    if (!S_ISLNK(st.st_mode))
        if (APIRET rc = os2::dos::CheckReplaceable(host->path, st))
            return rc;
    if (::unlink(host->path.c_str()) != 0)
        return os2::dos::ErrorFromErrno(errno);
    return NO_ERROR;
}

APIRET APIENTRY DosCreateDir(PCSZ pszDirName, PVOID peaop2) {
    (void)peaop2;
    APIRET error = NO_ERROR;
    auto host = os2::dos::CallersPath(pszDirName, error);
    if (!host)
        return error;
    if (host->exists)
        return ERROR_ACCESS_DENIED;
    if (!host->parentExists)
        return ERROR_PATH_NOT_FOUND;
    if (::mkdir(host->path.c_str(), 0755) != 0)
        return os2::dos::ErrorFromErrno(errno);
    return NO_ERROR;
}

APIRET APIENTRY DosDeleteDir(PCSZ pszDirName) {
    APIRET error = NO_ERROR;
    auto host = os2::dos::CallersPath(pszDirName, error);
    if (!host)
        return error;
    if (!host->exists)
        return ERROR_PATH_NOT_FOUND;
    if (::rmdir(host->path.c_str()) != 0)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    return NO_ERROR;
}
