// The host's command-line habits (os2host.h).
#include <os2host.h>

#include <cstdio>
#include <string_view>

namespace os2::host {
namespace {

// The caller picks the stream: standard output when usage was asked for, standard error when it
// follows a refusal.
void PrintUsage(std::FILE* out, const Program& program) {
    if (program.forms.empty()) {
        std::fprintf(out, "Usage: %s [OPTION]...\n", program.name);
    } else {
        // Both leads are six characters wide, so the program names line up.
        const char* lead = "Usage:";
        for (const char* form : program.forms) {
            std::fprintf(out, "%s %s [OPTION]... %s\n", lead, program.name, form);
            lead = "   or:";
        }
    }
    std::fprintf(out, "%s\n\nOptions:\n", program.summary);
    // The two shared options go into a copy for listing; the lookup in ReadCommandLine searches
    // only the program's own.
    std::vector<Option> all = program.options;
    all.push_back({"--help", nullptr, "show this help and exit", nullptr});
    all.push_back({"--version", nullptr, "show the version and exit", nullptr});
    for (const Option& option : all) {
        std::string left = option.name;
        if (option.argument)
            left += std::string(" ") + option.argument;
        std::fprintf(out, "  %-22s %s\n", left.c_str(), option.help);
    }
}

CommandLine Refuse(const Program& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.name, message.c_str());
    PrintUsage(stderr, program);
    return {true, 2, 0};
}

CommandLine Answer(const Program& program, bool help) {
    if (help)
        PrintUsage(stdout, program);
    else
        std::printf("%s %s\n", program.name, TAV_VERSION);
    return {true, 0, 0};
}

} // namespace

// Values are stored as they are read, so those before a refusal or --version stay set. Without
// operands the returned index equals argc.
CommandLine ReadCommandLine(int argc, char* const* argv, const Program& program) {
    int at = 1;
    for (; at < argc; ++at) {
        std::string_view arg = argv[at];
        // break skips the loop's increment, so the marker is stepped over here.
        if (arg == "--") {
            ++at;
            break;
        }
        if (!arg.starts_with("--"))
            break;
        size_t equals = arg.find('=');
        // Without '=' the length is npos and the name is the whole argument. Only the first '='
        // splits: --host=a=b stores "a=b".
        std::string_view name = arg.substr(0, equals);
        bool inlineValue = equals != std::string_view::npos;
        if ((name == "--help" || name == "--version") && !inlineValue)
            return Answer(program, name == "--help");
        const Option* option = nullptr;
        for (const Option& candidate : program.options)
            if (name == candidate.name)
                option = &candidate;
        if (!option)
            return Refuse(program, "unknown option '" + std::string(name) + "'");
        // A separate value is taken as it stands, even if it begins with "--"; an inline one may
        // be empty.
        if (!option->argument) {
            if (inlineValue)
                return Refuse(program, "option '" + std::string(name) + "' takes no value");
            *option->value = "1";
        } else if (inlineValue) {
            *option->value = std::string(arg.substr(equals + 1));
        } else if (at + 1 < argc) {
            *option->value = argv[++at];
        } else {
            return Refuse(program, "option '" + std::string(name) + "' needs " + option->argument);
        }
    }
    // A program without forms takes no operands, so "-h", which ended the loop as one, is refused
    // here.
    if (at < argc && program.forms.empty())
        return Refuse(program, "unexpected argument '" + std::string(argv[at]) + "'");
    return {false, 0, at};
}

} // namespace os2::host
