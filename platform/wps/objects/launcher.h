// Desktop objects as freedesktop launchers (.desktop files), so that the program object
// really starts its program and the book object really opens the book.
//
// Launchers are written only when the system is the user's own (OS2_SYSTEM_ROOT unset): into
// the XDG desktop folder. OS2_DESKTOP_DIR names another folder and turns them on for any
// system; tests and end-to-end runs point it at a temporary folder, and a test system
// without it never touches the user's desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store.h"

namespace os2::wps {

// The host folder that receives launchers, or none.
std::optional<std::string> LauncherFolder();

// The launcher file of an object (inside LauncherFolder()).
std::string LauncherFileName(const std::string& folder, const std::string& objectId);

// The text of the launcher for a program object, or none when its program cannot be found
// along the system's PATH or a name cannot be written safely.
std::optional<std::string> LauncherText(const ObjectRecord& record);

// Writes the launcher of an object: its file, "" when no launchers are made, none when it
// could not be written.
std::optional<std::string> WriteLauncher(const ObjectRecord& record);
// Removes the launcher of an object, wherever the record says it was written and in the
// launcher folder of now; or one launcher file of it.
void RemoveLauncher(const ObjectRecord& record);
void RemoveLauncherFile(const std::string& file, const std::string& objectId);
// Whether the launcher the record names is there (true for a record made without one).
bool HasItsLauncher(const ObjectRecord& record);

// Pieces, for their tests: one argument of an Exec line, and the host name of an OS/2 file.
std::string QuoteExecArgument(const std::string& argument);
std::optional<std::string> FindAlongPath(const std::string& exeName);
std::optional<std::string> HostPathOf(const std::string& os2Name);

} // namespace os2::wps
