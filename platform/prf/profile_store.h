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
// crash leaves either the old file or the new one.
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

// The file of a profile handle; empty for a handle that names none.
std::filesystem::path ProfileFile(HINI hini, bool forWriting);

// Reads the profile file; a missing or damaged one gives what could be read.
FileState ReadProfile(const std::filesystem::path& file, Profile& profile);

// Applies `change` to the profile under the lock and writes it. A damaged file is kept beside
// as <name>.bad-<time> before it is replaced. False when the profile could not be written.
bool UpdateProfile(const std::filesystem::path& file, const std::function<void(Profile&)>& change);

} // namespace os2::prf
