// SWAPPATH discovery over a configuration file's text.
#include "swappath.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "diag.h"

namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

BOOL ReadSwapPath(FILE* config, std::string* swapFile) {
    char* line = nullptr;
    size_t capacity = 0;
    BOOL found = FALSE;
    // Whole lines, however long: a tail of a long line is never taken for a statement.
    while (getline(&line, &capacity, config) >= 0) {
        if (strncasecmp(line, "SWAPPATH", 8) != 0)
            continue;
        const char* equals = std::strchr(line, '=');
        if (equals == nullptr) {
            Diagnostic("Can't find = in %s", line);
            break;
        }
        const char* p = equals + 1;
        while (*p != '\0' && IsSpace(*p))
            ++p;
        if (*p == '\0') {
            Diagnostic("No drive after = in %s", line);
            break;
        }
        std::string name(p);
        size_t end = 1;
        while (end < name.size() && !IsSpace(name[end]))
            ++end;
        name.resize(end);
        if (name.back() == '\\')
            name.pop_back();
        *swapFile = name + "\\swapper.dat";
        found = TRUE;
        break;
    }
    std::free(line);
    return found;
}

std::string DiscoverSwapFile(PCSZ configName, ULONG bootDrive, FILE* (*open)(PCSZ name)) {
    std::string swapFile;
    FILE* config = open(configName);
    if (config == nullptr) {
        Diagnostic("Failed to open %s\n", configName);
    } else {
        ReadSwapPath(config, &swapFile);
        std::fclose(config);
    }
    if (swapFile.empty())
        Diagnostic("Failed to locate swap drive in %s, using %ld\n", configName, (long)bootDrive);
    return swapFile;
}
