// Help sources: the text that the help compiler turns into libraries and books.
//
//   # a comment
//   .library Tavrelon Help        or  .book Tavrelon   (first, once)
//   .panel 110 cpuswap CPU/Swap Chart
//   Text lines of a paragraph; a blank line ends the paragraph.
//   - a bullet item (starts a paragraph of its own)
//   .heading A heading inside the panel
//   ..a line that begins with a dot
//
// A panel's number is 1 to 65535, or "-" for a panel found by name only; its name is one word,
// or "-" for none. Numbers and names are unique within a file (names regardless of case).
#pragma once

#include "format/helpfile.h"

#include <optional>
#include <string>
#include <string_view>

namespace os2::help {

// Nothing on a faulty source; `error` then reads "line N: why".
std::optional<HelpFile> ParseHelpSource(std::string_view text, std::string* error = nullptr);

} // namespace os2::help
