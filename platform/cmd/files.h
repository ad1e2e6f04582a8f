// File access of the command processor, all by OS/2 name through the control program.
#pragma once

#include <string>
#include <vector>

#include <os2.h>

namespace os2::cmd {

bool FileExists(const std::string& name);
// The lines of a text file without their line ends; false when it cannot be read.
bool ReadTextLines(const std::string& name, std::vector<std::string>& lines);
// Creates or empties the file (append: adds at its end), then writes `text` in text mode.
bool WriteTextFile(const std::string& name, const std::string& text, bool append);
// Sets or clears the read-only attribute.
APIRET SetReadOnly(const std::string& name, bool readOnly);

} // namespace os2::cmd
