// Feeds arbitrary text to the SWAPPATH reader as a configuration file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "swappath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    FILE* config = fmemopen(text.data(), text.size(), "r");
    if (config == nullptr)
        return 0;
    static bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr; // diagnostic lines
    (void)quiet;
    std::string name;
    ReadSwapPath(config, &name);
    std::fclose(config);
    return 0;
}
