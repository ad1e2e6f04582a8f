// WinCreateObject, WinQueryObject and WinDestroyObject over the desktop folder's store and
// its launchers. Where launchers are made, the launcher is the object as the user sees it: an
// object exists only while its record and its launcher both exist, what is left of one that
// lost either goes when it is looked for, and destroying an object removes both.
#include <cctype>
#include <string>

#include <os2.h>

#include "launcher.h"
#include "setup.h"
#include "store.h"

namespace {

bool IsObjectId(const std::string& id) {
    return id.size() > 2 && id.front() == '<' && id.back() == '>';
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The object of that id when it is whole; the remains of one that is not are removed.
std::optional<os2::wps::ObjectRecord> WholeObject(const std::string& objectId) {
    using namespace os2::wps;
    std::optional<ObjectRecord> record = LoadObject(objectId);
    if (record && HasItsLauncher(*record))
        return record;
    ObjectRecord remains;
    remains.objectId = objectId;
    if (record) {
        remains = *record;
        DeleteObject(objectId);
    }
    RemoveLauncher(remains);
    return std::nullopt;
}

} // namespace

HOBJECT APIENTRY WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString,
                                 PCSZ pszLocation, ULONG ulFlags) {
    using namespace os2::wps;
    if (!pszClassName || Upper(pszClassName) != "WPPROGRAM")
        return NULLHANDLE; // the only class this shell knows
    std::string location = pszLocation ? pszLocation : "";
    if (Upper(location) != "<WP_DESKTOP>" && Upper(location) != "<LOCATION_DESKTOP>")
        return NULLHANDLE;
    SetupValues setup = ParseSetup(pszSetupString ? pszSetupString : "");
    std::string objectId = setup["OBJECTID"];
    if (!IsObjectId(objectId))
        return NULLHANDLE; // without an id an object could never be found again

    ObjectRecord record;
    std::optional<ObjectRecord> existing = WholeObject(objectId);
    if (existing) {
        if (ulFlags == CO_FAILIFEXISTS)
            return NULLHANDLE;
        if (ulFlags == CO_UPDATEIFEXISTS) {
            // New keys replace old ones; keys not given keep their values.
            SetupValues merged = ParseSetup(existing->setup);
            for (const auto& [key, value] : setup)
                merged[key] = value;
            setup = merged;
        }
    }
    record.objectId = objectId;
    record.className = "WPProgram";
    record.title = pszTitle ? pszTitle : "";
    record.setup = FormatSetup(setup);
    record.location = "<WP_DESKTOP>";
    record.handle = HandleOfId(objectId);
    // No launcher (its program is not found), no object; one being updated stays as it was.
    std::optional<std::string> launcher = WriteLauncher(record);
    if (!launcher)
        return NULLHANDLE;
    if (existing && existing->launcher != *launcher)
        RemoveLauncherFile(existing->launcher, objectId);
    record.launcher = *launcher;
    if (!SaveObject(record)) {
        RemoveLauncher(record);
        return NULLHANDLE;
    }
    return record.handle;
}

HOBJECT APIENTRY WinQueryObject(PCSZ pszObjectID) {
    if (!pszObjectID || !IsObjectId(pszObjectID))
        return NULLHANDLE;
    std::optional<os2::wps::ObjectRecord> record = WholeObject(pszObjectID);
    return record ? record->handle : NULLHANDLE;
}

BOOL APIENTRY WinDestroyObject(HOBJECT hObject) {
    using namespace os2::wps;
    if (hObject == NULLHANDLE)
        return FALSE;
    for (const ObjectRecord& record : LoadAllObjects()) {
        if (record.handle != hObject)
            continue;
        if (Upper(ParseSetup(record.setup)["NODELETE"]) == "YES")
            return FALSE;
        if (!DeleteObject(record.objectId))
            return FALSE;
        RemoveLauncher(record);
        return TRUE;
    }
    return FALSE;
}
