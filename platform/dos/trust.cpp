// The trust rule for system folders, CONFIG.SYS and module folders (see trust.h).
#include "trust.h"

#include <errno.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace os2::dos {
namespace {

// A group that stands for its owner alone: the owner's own group, with no one else in it.
bool GroupOfOwnerAlone(uid_t owner, gid_t group) {
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* userFound = nullptr;
    if (getpwuid_r(owner, &user, buffer.data(), buffer.size(), &userFound) != 0 || !userFound ||
        user.pw_gid != group)
        return false;
    std::string name = user.pw_name;
    std::vector<char> groupBuffer(65536);
    struct group entry {};
    struct group* groupFound = nullptr;
    if (getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 ||
        !groupFound)
        return false;
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (name != *member)
            return false;
    return true;
}

std::optional<Untrusted> CheckOne(const fs::path& path, bool above) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Untrusted{Untrusted::Why::Missing, path};
    uid_t self = ::geteuid();
    if (st.st_uid != self && st.st_uid != 0)
        return Untrusted{Untrusted::Why::Owner, path, st.st_uid};
    bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
    if (above && sticky)
        return std::nullopt;
    if ((st.st_mode & S_IWOTH) != 0 ||
        ((st.st_mode & S_IWGRP) != 0 && !GroupOfOwnerAlone(st.st_uid, st.st_gid)))
        return Untrusted{Untrusted::Why::Writable, path, st.st_uid};
    return std::nullopt;
}

} // namespace

std::optional<Untrusted> CheckTrusted(const fs::path& path, fs::path* resolved) {
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (error)
        return Untrusted{Untrusted::Why::Missing, path};
    if (resolved)
        *resolved = real;
    bool above = false;
    for (fs::path at = real;; at = at.parent_path()) {
        if (auto problem = CheckOne(at, above))
            return problem;
        if (at == at.root_path() || at.parent_path() == at)
            return std::nullopt;
        above = true;
    }
}

std::string ProblemText(const Untrusted& problem) {
    std::string offending = problem.path.string();
    switch (problem.why) {
    case Untrusted::Why::Missing:
        return offending + " does not exist";
    case Untrusted::Why::Owner:
        return offending + " belongs to user " + std::to_string(problem.owner) +
               ", not to you or root";
    case Untrusted::Why::Writable:
        return offending + " may be changed by other users";
    }
    return offending;
}

std::string RefusalMessage(std::string_view what, const Untrusted& problem,
                           std::string_view otherwise) {
    std::string text = std::string(what) + " is not safe to use: " + ProblemText(problem) + ". ";
    if (problem.why == Untrusted::Why::Writable)
        return text + "Make it writable by its owner only (chmod go-w " + problem.path.string() +
               ").";
    return text + std::string(otherwise);
}

fs::path RequireTrusted(std::string_view what, const fs::path& path, std::string_view otherwise) {
    fs::path resolved;
    if (auto problem = CheckTrusted(path, &resolved))
        RefuseToGoOn(RefusalMessage(what, *problem, otherwise));
    return resolved;
}

void TellUser(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
}

void RefuseToGoOn(const std::string& message) {
    TellUser(message);
    // Other threads may still run: end without running anyone's clean-up.
    std::_Exit(1);
}

} // namespace os2::dos
