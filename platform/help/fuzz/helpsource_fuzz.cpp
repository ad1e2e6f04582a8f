// Fuzz target: the help-source parser. Whatever it accepts must compile to a file that reads.
#include "format/helpfile.h"
#include "format/helpsource.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = os2::help::ParseHelpSource(text);
    if (file && !os2::help::ReadHelpFile(os2::help::WriteHelpFile(*file)))
        std::abort();
    return 0;
}
