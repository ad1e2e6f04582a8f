// os2prf: the user profile of the emulated system (OS2_SYSTEM_ROOT, else the user's own) from
// the host's shell.
//
//   os2prf list [APP]             applications, or the keys and values of one
//   os2prf get APP KEY            the value (text without its final zero; other bytes as \xHH)
//   os2prf set APP KEY VALUE      writes the text value
//   os2prf delete APP [KEY]       removes the key, or the application with all its keys
//
// Exit status 0 on success, 1 when an entry is missing or the profile cannot be written,
// 2 for a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <os2host.h>

#include "os2prf.h"
#include "profile_store.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: %s list [APP] | get APP KEY | set APP KEY VALUE | delete APP [KEY]\n",
                 program_invocation_short_name);
    return 2;
}

// Text values are shown as text; anything else escaped, as in the profile file.
std::string Show(std::string value) {
    if (!value.empty() && value.back() == '\0')
        value.pop_back();
    return os2::prf::Escape(value, false);
}

std::vector<std::string> Names(PCSZ app) {
    std::vector<std::string> names;
    ULONG size = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, app, nullptr, &size) || size == 0)
        return names;
    std::vector<char> list(size);
    ULONG got = size;
    PrfQueryProfileData(HINI_USERPROFILE, app, nullptr, list.data(), &got);
    for (size_t at = 0; at < got && list[at]; at += std::strlen(&list[at]) + 1)
        names.emplace_back(&list[at]);
    return names;
}

std::optional<std::string> Value(const char* app, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(HINI_USERPROFILE, app, key, &size))
        return std::nullopt;
    std::string value(size, '\0');
    ULONG got = size;
    if (size && !PrfQueryProfileData(HINI_USERPROFILE, app, key, value.data(), &got))
        return std::nullopt;
    value.resize(got);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    const os2::host::Program program{
        // The package names it tavrelon-prf on the user's PATH.
        program_invocation_short_name,
        "Lists and changes the user profile of the system that OS2_SYSTEM_ROOT names (else the "
        "user's own).",
        {"list [APP]", "get APP KEY", "set APP KEY VALUE", "delete APP [KEY]"}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // From here argv[1] is the first operand.
    argc -= line.firstOperand - 1;
    argv += line.firstOperand - 1;
    if (argc < 2)
        return Usage();
    std::string command = argv[1];
    if (command == "list" && argc <= 3) {
        if (argc == 2) {
            for (const auto& app : Names(nullptr))
                std::printf("%s\n", os2::prf::Escape(app, true).c_str());
            return 0;
        }
        auto keys = Names(argv[2]);
        if (keys.empty()) {
            std::fprintf(stderr, "%s: no application %s\n", program_invocation_short_name, argv[2]);
            return 1;
        }
        for (const auto& key : keys)
            std::printf("%s=%s\n", os2::prf::Escape(key, true).c_str(),
                        Show(Value(argv[2], key.c_str()).value_or("")).c_str());
        return 0;
    }
    if (command == "get" && argc == 4) {
        auto value = Value(argv[2], argv[3]);
        if (!value) {
            std::fprintf(stderr, "%s: no key %s in %s\n", program_invocation_short_name, argv[3],
                         argv[2]);
            return 1;
        }
        std::printf("%s\n", Show(*value).c_str());
        return 0;
    }
    if (command == "set" && argc == 5) {
        if (!PrfWriteProfileString(HINI_USERPROFILE, argv[2], argv[3], argv[4])) {
            std::fprintf(stderr, "%s: the profile cannot be written\n",
                         program_invocation_short_name);
            return 1;
        }
        return 0;
    }
    if (command == "delete" && (argc == 3 || argc == 4)) {
        const char* key = argc == 4 ? argv[3] : nullptr;
        bool present = key ? Value(argv[2], key).has_value() : !Names(argv[2]).empty();
        if (!present) {
            std::fprintf(stderr, "%s: nothing to delete\n", program_invocation_short_name);
            return 1;
        }
        if (!PrfWriteProfileString(HINI_USERPROFILE, argv[2], key, nullptr)) {
            std::fprintf(stderr, "%s: the profile cannot be written\n",
                         program_invocation_short_name);
            return 1;
        }
        return 0;
    }
    return Usage();
}
