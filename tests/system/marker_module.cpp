// A module that leaves a mark when it is loaded: it creates the file that TAV_MODULE_MARK
// names, so a test sees whether a program loaded it.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void LeaveMark() {
    if (const char* file = std::getenv("TAV_MODULE_MARK"))
        if (FILE* out = std::fopen(file, "w"))
            std::fclose(out);
}
