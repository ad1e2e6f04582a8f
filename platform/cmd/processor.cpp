// The command processor's commands (see processor.h).
#include "processor.h"

#include <algorithm>
#include <cstdio>

#include "files.h"

namespace os2::cmd {
namespace {

// Command files that run each other stop here rather than loop for ever.
constexpr int MaxDepth = 16;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "C:\os2\attrib" and "ATTRIB.EXE" both name attrib: the last component without .exe.
std::string ProgramName(std::string_view word) {
    std::string name = Lower(word);
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

bool EndsWithCmd(std::string_view word) {
    std::string lower = Lower(word);
    return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".cmd") == 0;
}

bool IsNul(std::string_view name) {
    return Lower(name) == "nul";
}

} // namespace

int Processor::Fail(std::string message) {
    messages.push_back(std::move(message));
    return 1;
}

int Processor::RunLine(std::string_view line) {
    ParsedLine parsed = ParseLine(line);
    switch (parsed.status) {
    case ParseStatus::Ok:
        break;
    case ParseStatus::UnbalancedQuote:
        return Fail("Unbalanced quotes: " + std::string(line));
    case ParseStatus::MissingTarget:
        return Fail("The syntax of the command is incorrect: " + std::string(line));
    case ParseStatus::UnsupportedOperator:
        return Fail("Pipes and input redirection are not supported: " + std::string(line));
    }
    int result = 0;
    for (const Command& command : parsed.commands)
        result = RunCommand(command);
    return result;
}

int Processor::RunCommand(const Command& command) {
    return Run(command.words, 0, command);
}

int Processor::Run(const std::vector<std::string>& words, size_t first, const Command& command) {
    if (first >= words.size()) {
        // A bare redirection ("> X") creates the file, as the shell does.
        return command.output.empty() ? 0 : Output("", command);
    }
    std::string verb = Lower(words[first]);
    if (!verb.empty() && verb[0] == '@')
        verb.erase(0, 1);
    std::vector<std::string> args(words.begin() + static_cast<long>(first) + 1, words.end());

    if (verb == "rem")
        return 0;
    if (verb == "if") {
        size_t at = first + 1;
        bool negate = at < words.size() && Lower(words[at]) == "not";
        if (negate)
            ++at;
        if (at + 1 >= words.size() || Lower(words[at]) != "exist")
            return Fail("The syntax of the command is incorrect.");
        bool exists = FileExists(words[at + 1]);
        if (exists == negate)
            return 0;
        return Run(words, at + 2, command);
    }
    if (verb == "copy")
        return Copy(args);
    if (verb == "del" || verb == "erase")
        return Delete(args);
    if (verb == "type")
        return Type(args, command);
    if (verb == "echo")
        return Echo(args, command);

    std::string program = ProgramName(words[first]);
    if (program == "attrib")
        return RunAttrib(args, messages);
    if (program == "cmd") {
        // cmd /C LINE: the words after /C are already separated; they run as they are.
        bool oneLine = false;
        return Run(words, SkipCmdSwitches(words, first + 1, oneLine), command);
    }
    std::string file = words[first];
    if (!EndsWithCmd(file) && !FileExists(file) && FileExists(file + ".cmd"))
        file += ".cmd";
    if (EndsWithCmd(file)) {
        if (!FileExists(file))
            return Fail("The system cannot find the file " + words[first] + ".");
        return RunFile(file);
    }
    return Fail("\"" + words[first] + "\" is not recognized as an internal or external command.");
}

int Processor::RunFile(const std::string& name) {
    if (depth_ >= MaxDepth)
        return Fail("Command files nest too deeply: " + name);
    std::vector<std::string> lines;
    if (!ReadTextLines(name, lines))
        return Fail("The system cannot find the file " + name + ".");
    ++depth_;
    int result = 0;
    for (const std::string& line : lines)
        if ((result = RunLine(line)) != 0)
            ++failedLines;
    --depth_;
    return result;
}

int Processor::Copy(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail("The syntax of the command is incorrect.");
    APIRET rc = DosCopy(args[0].c_str(), args[1].c_str(), DCPY_EXISTING);
    if (rc != NO_ERROR)
        return Fail("SYS" + std::to_string(rc) + ": cannot copy " + args[0] + " to " + args[1]);
    return 0;
}

int Processor::Delete(const std::vector<std::string>& args) {
    if (args.empty())
        return Fail("The syntax of the command is incorrect.");
    int result = 0;
    for (const std::string& name : args) {
        APIRET rc = DosDelete(name.c_str());
        if (rc != NO_ERROR)
            result = Fail("SYS" + std::to_string(rc) + ": cannot delete " + name);
    }
    return result;
}

int Processor::Output(const std::string& text, const Command& command) {
    if (command.output.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (IsNul(command.output))
        return 0;
    return WriteTextFile(command.output, text, command.append)
               ? 0
               : Fail("Cannot write " + command.output);
}

int Processor::Type(const std::vector<std::string>& args, const Command& command) {
    if (args.size() != 1)
        return Fail("The syntax of the command is incorrect.");
    std::string text;
    if (!IsNul(args[0])) {
        std::vector<std::string> lines;
        if (!ReadTextLines(args[0], lines))
            return Fail("The system cannot find the file " + args[0] + ".");
        for (const std::string& line : lines)
            text += line + "\n";
    }
    return Output(text, command);
}

int Processor::Echo(const std::vector<std::string>& args, const Command& command) {
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "" : " ") + arg;
    if (Lower(text) == "off" || Lower(text) == "on")
        return 0;
    text += "\n";
    return Output(text, command);
}

size_t SkipCmdSwitches(const std::vector<std::string>& words, size_t at, bool& oneLine) {
    oneLine = false;
    for (; at < words.size(); ++at) {
        std::string word = Lower(words[at]);
        if (word == "/c" || word == "/k") {
            oneLine = true;
            return at + 1;
        }
        if (word != "/q" && word != "/s")
            return at;
    }
    return at;
}

int RunAttrib(const std::vector<std::string>& args, std::vector<std::string>& messages) {
    int set = -1; // -1 no change asked, 0 clear, 1 set
    std::vector<std::string> names;
    for (const std::string& arg : args) {
        std::string lower = Lower(arg);
        if (lower == "-r")
            set = 0;
        else if (lower == "+r")
            set = 1;
        else if (!arg.empty() && (arg[0] == '+' || arg[0] == '-') && arg.size() == 2)
            continue; // other attributes have no meaning on this system
        else
            names.push_back(arg);
    }
    if (names.empty()) {
        messages.push_back("The syntax of the command is incorrect.");
        return 1;
    }
    int result = 0;
    for (const std::string& name : names) {
        if (set < 0) {
            if (!FileExists(name)) {
                messages.push_back("File not found - " + name);
                result = 1;
            }
            continue;
        }
        APIRET rc = SetReadOnly(name, set == 1);
        if (rc != NO_ERROR) {
            messages.push_back("SYS" + std::to_string(rc) + ": " + name);
            result = 1;
        }
    }
    return result;
}

} // namespace os2::cmd
