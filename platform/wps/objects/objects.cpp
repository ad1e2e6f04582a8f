// WinCreateObject, WinQueryObject and WinDestroyObject over the desktop folder's store and
// its launchers.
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
    std::optional<ObjectRecord> existing = LoadObject(objectId);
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
        RemoveLauncher(existing->objectId);
    }
    record.objectId = objectId;
    record.className = "WPProgram";
    record.title = pszTitle ? pszTitle : "";
    record.setup = FormatSetup(setup);
    record.location = "<WP_DESKTOP>";
    record.handle = HandleOfId(objectId);
    if (!SaveObject(record))
        return NULLHANDLE;
    // The object stands without its launcher, as an object on a desktop stands whose
    // program is missing.
    WriteLauncher(record);
    return record.handle;
}

HOBJECT APIENTRY WinQueryObject(PCSZ pszObjectID) {
    if (!pszObjectID || !IsObjectId(pszObjectID))
        return NULLHANDLE;
    std::optional<os2::wps::ObjectRecord> record = os2::wps::LoadObject(pszObjectID);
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
        RemoveLauncher(record.objectId);
        return TRUE;
    }
    return FALSE;
}
