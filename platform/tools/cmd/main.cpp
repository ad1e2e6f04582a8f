// cmd.exe: the command processor of the system. "cmd /C LINE" runs one line and ends with
// its result; "cmd FILE.cmd" runs a command file.
#include <cstdio>
#include <string>
#include <vector>

#include <os2host.h>

#include "processor.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        "cmd.exe",
        "The command processor of the system: runs one command line, or a command file.",
        {"[/Q] [/S] /C LINE", "[/Q] [/S] /K LINE", "FILE.cmd"}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // From here argv[1] is the first operand.
    argc -= line.firstOperand - 1;
    argv += line.firstOperand - 1;
    std::vector<std::string> words(argv + 1, argv + argc);
    bool oneLine = false;
    size_t at = os2::cmd::SkipCmdSwitches(words, 0, oneLine);
    os2::cmd::Processor processor;
    int result = 0;
    if (oneLine && at < words.size()) {
        // The command tail is one line of text, as the system hands it to a program.
        std::string tail;
        for (size_t i = at; i < words.size(); ++i)
            tail += (i > at ? " " : "") + words[i];
        result = processor.RunLine(tail);
    } else if (!oneLine && at + 1 == words.size()) {
        result = processor.RunFile(words[at]);
    } else {
        std::fprintf(stderr, "Usage: cmd [/Q] [/S] /C|/K command | cmd file.cmd\n");
        return 1;
    }
    for (const std::string& message : processor.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    return result;
}
