// Reading a kernel text file whole.
#include "textfile.h"

#include <cstdio>

// Appends pieces of up to 4096 bytes until fread returns none, then asks ferror whether that was
// the end or an error.
BOOL ReadTextFile(const std::string& path, std::string* text) {
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return FALSE;
    text->clear();
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, got);
    BOOL ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
