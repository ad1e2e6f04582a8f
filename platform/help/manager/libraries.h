// Finding and loading the help files that an instance names.
#pragma once

#include "format/helpfile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2::help {

// The host path of help file `name`: a name with a folder as it stands; a bare name in the
// current directory, the program's directory, an install's distribution set, then the folders of
// the HELP statement (BOOKSHELF for books, *.inf). Names are found whatever their case.
std::optional<std::filesystem::path> FindHelpFile(std::string_view name);

// The parsed file at `hostPath`, read once for every instance that has it loaded: a file that
// changed on disk since (another size, time or inode) is read afresh, and the parsed file goes
// with the last instance that holds it. Null when it cannot be read; `error` says why.
std::shared_ptr<const HelpFile> LoadSharedHelpFile(const std::filesystem::path& hostPath,
                                                   std::string* error = nullptr);

// The blank-separated names of a library list, in order.
std::vector<std::string> SplitLibraryNames(std::string_view names);

} // namespace os2::help
