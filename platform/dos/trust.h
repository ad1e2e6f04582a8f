// Whether a host path may be trusted with the system's settings and the code it loads: the
// path and every folder above it belong to the user or to root and no one else may write
// them, the rule ssh applies to its keys. A folder anyone may write to is fine above a path
// when it is sticky (as /tmp is): there only the owner of an entry may replace it. A group
// may write where the group is its owner's own and has no other member.
//
// What fails that rule is refused with one message naming the path and the fix, and the
// program ends with a non-zero result: a system root in another user's hands could make it
// load that user's code. A module on LIBPATH is passed over instead, so that the search goes
// on to the next folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os2::dos {

struct Untrusted {
    enum class Why { Missing, Owner, Writable };
    Why why;
    std::filesystem::path path; // the offending path: the one checked or a folder above it
    uid_t owner = 0;
};

// Nothing when the path can be trusted; it and the folders above are taken with symbolic
// links resolved, and `resolved` gets that form.
std::optional<Untrusted> CheckTrusted(const std::filesystem::path& path,
                                      std::filesystem::path* resolved = nullptr);

// What is wrong, in a clause: "/x belongs to user 2002, not to you or root".
std::string ProblemText(const Untrusted& problem);

// The sentence that says what is wrong with `what` (e.g. "the system folder /x") and, for a
// folder in other hands, what to do instead (`otherwise`).
std::string RefusalMessage(std::string_view what, const Untrusted& problem,
                           std::string_view otherwise);

// Ends the program with that message when the path cannot be trusted; returns the resolved
// path otherwise.
std::filesystem::path RequireTrusted(std::string_view what, const std::filesystem::path& path,
                                     std::string_view otherwise);

// Ends the program with one message on standard error and a non-zero result.
[[noreturn]] void RefuseToGoOn(const std::string& message);
// One line on standard error, after the program's name, that the program goes on after.
void TellUser(const std::string& message);

} // namespace os2::dos
