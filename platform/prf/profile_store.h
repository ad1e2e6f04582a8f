// The profile file: (application, key) -> bytes, kept as text of our own in the system root.
//
//   #OS2PRF 1
//   [Tavrelon]
//   CpuSwapWindow=1\x00
//   #END
//
// Names and values are escaped (\xHH for control bytes, bytes above 0x7E, a backslash, and in
// names '=', '[' and ']'), so any bytes survive. A file is sound when it has the header, only
// lines of these forms, each ended by a line break, and the end line. Anything else is read up
// to the first fault and counts as damaged.
//
// Writes take the folder's advisory lock, read the file again, change it and replace it whole
// (temporary file, fsync, rename), so that writers in several processes lose nothing and a
// crash leaves either the old file or the new one. The lock's file is its owner's alone, and a
// write that cannot have it within a short wait says the profile is busy and fails.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "os2def.h"

namespace os2::prf {

using Keys = std::map<std::string, std::string>;
using Profile = std::map<std::string, Keys>;

enum class FileState { Missing, Sound, Damaged };

// Reads as much of `text` as is sound into `profile`.
FileState ParseProfile(std::string_view text, Profile& profile);
std::string FormatProfile(const Profile& profile);

std::string Escape(std::string_view bytes, bool name);

// The file of a profile handle; empty for a handle that names none. The first time a program
// asks for a file, a damaged one is reported (ReportDamage).
std::filesystem::path ProfileFile(HINI hini, bool forWriting);

// Reads the profile file; a missing or damaged one gives what could be read.
FileState ReadProfile(const std::filesystem::path& file, Profile& profile);

// Applies `change` to the profile under the lock and writes it. A damaged file is kept beside
// as <name>.bad-<time> before it is replaced (`damagedCopy` gets that name). False when the
// profile could not be written.
bool UpdateProfile(const std::filesystem::path& file, const std::function<void(Profile&)>& change,
                   std::string* damagedCopy = nullptr);

// A damaged file is kept aside and replaced by what could be read of it, with one line on
// standard error that names the copy.
void ReportDamage(const std::filesystem::path& file);

} // namespace os2::prf
