// Setup strings come from any program that creates an object: parse anything, and what is
// parsed formats back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    os2::wps::SetupValues values = os2::wps::ParseSetup(text);
    if (os2::wps::ParseSetup(os2::wps::FormatSetup(values)) != values)
        std::abort();
    return 0;
}
