// The book viewer's entry: one help file shown in a help window of its own, for a program
// whose only window is that help window.
#pragma once

#include <os2.h>

#include <string>
#include <string_view>

namespace os2::help {

// Opens help file `file` (an OS/2 name, or a bare name found in the current directory, the
// program's directory and the BOOKSHELF folders for books, HELP for libraries) and shows its
// topic `topic` (a panel name; empty for the first panel) in a help window titled after the
// file. Closing the window posts WM_QUIT to the calling thread. Null, with `error` set, when the
// file cannot be found or read or has no such topic.
HWND OpenHelpViewer(HAB hab, std::string_view file, std::string_view topic, std::string* error);

} // namespace os2::help
