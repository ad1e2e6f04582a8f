// The desktop folder's object store: one record per object, kept as a file named after the
// object id in the desktop folder of the boot drive (<boot>:\Desktop), written and read
// through the control program like any other file of the system.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <os2.h>

namespace os2::wps {

struct ObjectRecord {
    std::string objectId; // "<TavrelonExe>"
    std::string className;
    std::string title;    // as given, carets included
    std::string setup;    // the setup string as last applied
    std::string location; // "<WP_DESKTOP>"
    std::string launcher; // host file of its launcher; empty when it was made without one
    HOBJECT handle = NULLHANDLE;
};

// The handle that belongs to an object id; the same id always gets the same handle.
HOBJECT HandleOfId(const std::string& objectId);

std::optional<ObjectRecord> LoadObject(const std::string& objectId);
std::vector<ObjectRecord> LoadAllObjects();
bool SaveObject(const ObjectRecord& record);
bool DeleteObject(const std::string& objectId);

} // namespace os2::wps
