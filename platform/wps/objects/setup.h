// Setup strings of desktop objects: "KEY=value;KEY=value;".
//
// Keys are compared without regard to case and kept in upper case; a later key replaces an
// earlier one. "^;" stands for a semicolon inside a value and "^^" for a caret. Pieces
// without '=' or with an empty key are ignored, as unknown keys are. Any bytes are accepted.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace os2::wps {

using SetupValues = std::map<std::string, std::string>;

SetupValues ParseSetup(std::string_view setup);
// The setup string that ParseSetup reads back as `values`.
std::string FormatSetup(const SetupValues& values);

} // namespace os2::wps
