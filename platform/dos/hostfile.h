// Whole files of the host read and written through the system's calls alone. The C++ streams
// would set up the standard library's locale for them, which brings most of that library's
// pages into memory for a few small files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os2::dos {

// The file's bytes, at most `limit` of them; nothing when it cannot be opened or read, or is
// not a regular file (a FIFO in its place would stall the reader).
std::optional<std::string> ReadHostFile(const std::string& path, size_t limit = SIZE_MAX);

// Makes `text` the whole file: written to a temporary file beside it, synced and renamed into
// place, so that a failed write (a full disk) leaves the old file or none. A symbolic link is
// written through to the file it names. An existing file keeps its permissions, less any
// write permission of group and others; a new one gets `mode` narrowed by the umask. False
// when the file could not be written; errno says why.
bool ReplaceHostFile(const std::string& path, std::string_view text, mode_t mode = 0644);

// Makes `text` the whole file in place (a new one gets 0644 narrowed by the umask): for small
// records in a folder of the user's alone whose loss costs nothing. False when the file could
// not be opened or not all of the text written.
bool WriteHostFile(const std::string& path, std::string_view text);

// The file a path names once its symbolic links are followed (the path itself when it is
// none); the last link's target when that does not exist yet.
std::string LinkTarget(const std::string& path);

// The process's umask, read without changing it.
mode_t CurrentUmask();

// Makes the folder and those above it that are missing, each 0755 narrowed by the umask:
// whatever the umask, no one else may write in a folder of ours. False when it is not there.
bool MakeHostFolders(const std::string& folder);

} // namespace os2::dos
