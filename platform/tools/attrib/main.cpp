// attrib.exe: "attrib -r NAME" makes a file writable again, "+r" read-only.
#include <cstdio>
#include <string>
#include <vector>

#include "processor.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> messages;
    int result = os2::cmd::RunAttrib(args, messages);
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    return result;
}
