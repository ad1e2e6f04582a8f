// The profile calls of the API over the profile file.
#include <cstdlib>
#include <cstring>
#include <optional>

#include "os2prf.h"
#include "profile_store.h"

namespace fs = std::filesystem;

namespace os2::prf {
namespace {

// Names one after another, each ended by a zero byte, and one more zero byte.
std::string NameList(const Profile& profile, const char* app, bool& found) {
    std::string list;
    found = true;
    if (!app) {
        // An application without keys is left out, so a list of names agrees with the branch
        // below, which treats such an application as absent.
        for (const auto& [name, keys] : profile)
            if (!keys.empty())
                list += name + '\0';
    } else {
        auto it = profile.find(app);
        // No applications at all still gives a list of one zero byte, but an unknown application
        // gives no answer, so callers fall back to their default or return FALSE.
        if (it == profile.end() || it->second.empty()) {
            found = false;
            return {};
        }
        for (const auto& [key, value] : it->second)
            list += key + '\0';
    }
    // With applications A and B the result is A, zero, B, zero, zero: five bytes.
    list += '\0';
    return list;
}

// The bytes a query answers with: a value, or a name list when app or key is null.
std::optional<std::string> LookupIn(HINI hini, PCSZ app, PCSZ key) {
    fs::path file = ProfileFile(hini, false);
    if (file.empty())
        return std::nullopt;
    Profile profile;
    // The state is not looked at: a missing file leaves the profile empty, and a damaged one
    // answers with the pairs read before the fault. No lock is taken, because writers swap the
    // whole file by rename.
    ReadProfile(file, profile);
    if (!app || !key) {
        bool found = false;
        std::string list = NameList(profile, app, found);
        return found ? std::optional(list) : std::nullopt;
    }
    auto appIt = profile.find(app);
    if (appIt == profile.end())
        return std::nullopt;
    auto keyIt = appIt->second.find(key);
    if (keyIt == appIt->second.end())
        return std::nullopt;
    return keyIt->second;
}

// HINI_PROFILE asks the user profile first, then the system profile.
std::optional<std::string> Lookup(HINI hini, PCSZ app, PCSZ key) {
    if (hini != HINI_PROFILE)
        return LookupIn(hini, app, key);
    auto user = LookupIn(HINI_USERPROFILE, app, key);
    // A list of size 1 holds just its closing zero byte, so the user side has no names and the
    // system side gets its turn. The two lists are never merged.
    bool emptyList = user && (!app || !key) && user->size() == 1;
    if (user && !emptyList)
        return user;
    auto system = LookupIn(HINI_SYSTEMPROFILE, app, key);
    // If the system side has no answer either, an empty user list is still returned rather than
    // nothing.
    return system ? system : user;
}

// A null key removes the whole application whatever the value is; a null value removes one key.
// Removing something that is not there still rewrites the file and succeeds.
bool Write(HINI hini, PCSZ app, PCSZ key, const std::string* value) {
    if (!app || !*app)
        return false;
    // The parser takes a line starting with '=' as damage, so an empty key must not reach the
    // file.
    if (key && !*key)
        return false;
    fs::path file = ProfileFile(hini, true);
    std::string appName(app);
    return UpdateProfile(file, [&](Profile& profile) {
        if (!key) {
            profile.erase(appName);
            return;
        }
        if (!value) {
            auto it = profile.find(appName);
            if (it != profile.end()) {
                it->second.erase(key);
                // The application goes with its last key, as an empty one would not be written
                // anyway.
                if (it->second.empty())
                    profile.erase(it);
            }
            return;
        }
        profile[appName][key] = *value;
    });
}

} // namespace
} // namespace os2::prf

LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG defaultValue) {
    if (!pszApp || !pszKey)
        return defaultValue;
    auto value = os2::prf::Lookup(hini, pszApp, pszKey);
    if (!value)
        return defaultValue;
    std::string text = value->c_str(); // up to the first zero byte
    // Parsing skips leading spaces and stops at the first character that is no digit: "12abc"
    // gives 12. A value that exists but has no number gives 0, not the default.
    return static_cast<LONG>(std::strtol(text.c_str(), nullptr, 10));
}

ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                     PVOID pBuffer, ULONG cchBufferMax) {
    if (!pBuffer || cchBufferMax == 0)
        return 0;
    auto* out = static_cast<char*>(pBuffer);
    auto value = os2::prf::Lookup(hini, pszApp, pszKey);
    std::string text;
    if (value) {
        text = *value;
        // Values stored through PrfWriteProfileData may lack a closing zero; one is added to the
        // answer, not to the file. Name lists already end in one.
        if (pszApp && pszKey && (text.empty() || text.back() != '\0'))
            text += '\0';
    } else if (pszDefault) {
        text = std::string(pszDefault) + '\0';
    } else {
        out[0] = '\0';
        return 0;
    }
    // The text holds at least its zero byte and the buffer at least one byte, so length is 1 or
    // more and length - 1 below is a valid index.
    size_t length = std::min<size_t>(text.size(), cchBufferMax);
    std::memcpy(out, text.data(), length);
    out[length - 1] = '\0'; // always terminated, also when cut short
    return static_cast<ULONG>(length);
}

BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    if (!pszData)
        return os2::prf::Write(hini, pszApp, pszKey, nullptr) ? TRUE : FALSE;
    // The closing zero is stored as part of the value, so "0" takes two bytes and
    // PrfQueryProfileSize reports 2.
    std::string value = std::string(pszData) + '\0';
    return os2::prf::Write(hini, pszApp, pszKey, &value) ? TRUE : FALSE;
}

BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBufferLength) {
    if (!pulBufferLength)
        return FALSE;
    auto value = os2::prf::Lookup(hini, pszApp, pszKey);
    if (!value) {
        *pulBufferLength = 0;
        return FALSE;
    }
    if (!pBuffer) {
        *pulBufferLength = 0;
        return FALSE;
    }
    size_t length = std::min<size_t>(value->size(), *pulBufferLength);
    std::memcpy(pBuffer, value->data(), length);
    *pulBufferLength = static_cast<ULONG>(length);
    // A short buffer gets the leading bytes and their count, yet the result is FALSE: 20 stored
    // bytes read into 4 give length 4 and FALSE.
    return length == value->size() ? TRUE : FALSE;
}

BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG ulDataLength) {
    // A null pointer means delete, so storing an empty value takes a non-null pointer with length
    // 0.
    if (!pData)
        return os2::prf::Write(hini, pszApp, pszKey, nullptr) ? TRUE : FALSE;
    std::string value(static_cast<const char*>(pData), ulDataLength);
    return os2::prf::Write(hini, pszApp, pszKey, &value) ? TRUE : FALSE;
}

BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    if (!pulReqLen)
        return FALSE;
    auto value = os2::prf::Lookup(hini, pszApp, pszKey);
    *pulReqLen = value ? static_cast<ULONG>(value->size()) : 0;
    return value ? TRUE : FALSE;
}
