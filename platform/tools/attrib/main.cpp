// attrib.exe: "attrib -r NAME" makes a file writable again, "+r" read-only.
#include <cstdio>
#include <string>
#include <vector>

#include <os2host.h>

#include "processor.h"

int main(int argc, char** argv) {
    const os2::host::Program program{"attrib.exe",
                                     "Makes a file of the system writable (-r) or read-only (+r).",
                                     {"-r NAME", "+r NAME"}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    std::vector<std::string> args(argv + line.firstOperand, argv + argc);
    std::vector<std::string> messages;
    int result = os2::cmd::RunAttrib(args, messages);
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    return result;
}
