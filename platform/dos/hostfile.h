// Whole files of the host read and written through the system's calls alone. The C++ streams
// would set up the standard library's locale for them, which brings most of that library's
// pages into memory for a few small files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os2::dos {

// The file's bytes, at most `limit` of them; nothing when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::string& path, size_t limit = SIZE_MAX);

// Makes `text` the whole file (a new one gets the umask's permissions); false when the file
// could not be opened or not all of the text written.
bool WriteHostFile(const std::string& path, std::string_view text);

} // namespace os2::dos
