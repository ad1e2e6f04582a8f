// cmd.exe: the command processor of the system. "cmd /C LINE" runs one line and ends with
// its result; "cmd FILE.cmd" runs a command file.
#include <cstdio>
#include <string>

#include <os2host.h>

#include "processor.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        "cmd.exe",
        "The command processor of the system: runs one command line, or a command file.",
        {"/C LINE", "FILE.cmd"}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // From here argv[1] is the first operand.
    argc -= line.firstOperand - 1;
    argv += line.firstOperand - 1;
    os2::cmd::Processor processor;
    int result = 0;
    if (argc >= 3 && (std::string(argv[1]) == "/C" || std::string(argv[1]) == "/c")) {
        // The command tail is one line of text, as the system hands it to a program.
        std::string line;
        for (int i = 2; i < argc; ++i)
            line += (i > 2 ? " " : "") + std::string(argv[i]);
        result = processor.RunLine(line);
    } else if (argc == 2) {
        result = processor.RunFile(argv[1]);
    } else {
        std::fprintf(stderr, "Usage: cmd /C command | cmd file.cmd\n");
        return 1;
    }
    for (const std::string& message : processor.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    return result;
}
