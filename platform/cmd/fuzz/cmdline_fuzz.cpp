// Lines of command files: parse anything; and any name that has a quoted form reads back as
// exactly that one word, never as a further command or a redirection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmdline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    os2::cmd::ParsedLine line = os2::cmd::ParseLine(text);
    if (line.status != os2::cmd::ParseStatus::Ok && !line.commands.empty())
        std::abort();

    std::string quoted = os2::cmd::QuoteWord(text);
    if (!quoted.empty()) {
        os2::cmd::ParsedLine back = os2::cmd::ParseLine("del " + quoted);
        if (back.commands.size() != 1 || back.commands[0].words.size() != 2 ||
            back.commands[0].words[1] != text || !back.commands[0].output.empty())
            std::abort();
    }
    return 0;
}
