// Fuzz target: the compiled-help reader takes files from anywhere. Whatever it accepts must
// write back to a file that reads the same.
#include "format/helpfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = os2::help::ReadHelpFile(std::span<const uint8_t>(data, size));
    if (!file)
        return 0;
    std::vector<uint8_t> again = os2::help::WriteHelpFile(*file);
    auto back = os2::help::ReadHelpFile(again);
    if (!back || back->panels.size() != file->panels.size() || back->title != file->title)
        std::abort();
    for (size_t i = 0; i < file->panels.size(); ++i)
        if (back->panels[i].id != file->panels[i].id ||
            back->panels[i].paragraphs.size() != file->panels[i].paragraphs.size())
            std::abort();
    return 0;
}
