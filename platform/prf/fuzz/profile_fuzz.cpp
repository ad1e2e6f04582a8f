// Any bytes as a profile file: reading never fails hard, and what was read survives a write
// and a second read unchanged.
#include "profile_store.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    os2::prf::Profile first;
    os2::prf::ParseProfile(std::string_view(reinterpret_cast<const char*>(data), size), first);
    os2::prf::Profile second;
    if (os2::prf::ParseProfile(os2::prf::FormatProfile(first), second) !=
            os2::prf::FileState::Sound ||
        second != first) {
        std::abort();
    }
    return 0;
}
