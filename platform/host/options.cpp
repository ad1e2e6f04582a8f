// The host's command-line habits (os2host.h), read by glibc's getopt_long.
#include <os2host.h>

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace os2::host {
namespace {

constexpr size_t kWidth = 79;  // the widest line of the help text
constexpr size_t kColumn = 26; // where the options' help begins

// `text` from column `from` (where the line already stands), broken at blanks so that no line
// is wider than kWidth; the lines after the first begin at column `indent`.
void PrintWrapped(std::FILE* out, std::string_view text, size_t from, size_t indent) {
    size_t column = from;
    bool lineEmpty = true;
    while (!text.empty()) {
        size_t blank = text.find(' ');
        std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            std::fprintf(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            std::fputc(' ', out);
            ++column;
        }
        std::fwrite(word.data(), 1, word.size(), out);
        column += word.size();
        lineEmpty = false;
    }
    std::fputc('\n', out);
}

void PrintHelp(const Program& program) {
    if (program.forms.empty()) {
        std::printf("Usage: %s [OPTION]...\n", program.name);
    } else {
        const char* lead = "Usage:";
        for (const char* form : program.forms) {
            std::printf("%s %s [OPTION]... %s\n", lead, program.name, form);
            lead = "   or:";
        }
    }
    PrintWrapped(stdout, program.summary, 0, 0);
    std::printf("\nOptions:\n");
    std::vector<Option> all = program.options;
    all.push_back({"-h, --help", nullptr, "show this help and exit", nullptr});
    all.push_back({"-V, --version", nullptr, "show the version and exit", nullptr});
    for (const Option& option : all) {
        // Long options without a short one line up with those that have one, as in coreutils.
        std::string left = option.name[1] == '-' ? "      " : "  ";
        left += option.name;
        if (option.argument)
            left += std::string("=") + option.argument;
        std::fputs(left.c_str(), stdout);
        if (left.size() + 2 > kColumn) {
            std::printf("\n%*s", static_cast<int>(kColumn), "");
        } else {
            std::printf("%*s", static_cast<int>(kColumn - left.size()), "");
        }
        PrintWrapped(stdout, option.help, kColumn, kColumn + 2);
    }
    std::printf("\nReport bugs to: %s\nTavrelon home page: <%s>\n", TAV_BUG_ADDRESS,
                TAV_WEB_ADDRESS);
}

void PrintVersion(const Program& program) {
    std::printf("%s (Tavrelon) %s\n"
                "Copyright (C) %s The Tavrelon developers.\n"
                "License MIT: <https://opensource.org/license/mit>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                program.name, TAV_VERSION, TAV_COPYRIGHT_YEARS);
}

CommandLine UsageError(const Program& program) {
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program.name);
    return {true, 2, 0};
}

// An argument that begins one of the program's forms ("-r" of "-r NAME").
bool BeginsAForm(const Program& program, const char* arg) {
    for (std::string_view form : program.forms) {
        std::string_view word = form.substr(0, form.find(' '));
        if (word.starts_with('-') && word == arg)
            return true;
    }
    return false;
}

} // namespace

CommandLine ReadCommandLine(int argc, char* const* argv, const Program& program) {
    constexpr int kHelp = 'h', kVersion = 'V', kFirstOwn = 256;
    std::vector<option> longOptions;
    for (const Option& own : program.options)
        longOptions.push_back({own.name + 2, own.argument ? required_argument : no_argument,
                               nullptr, kFirstOwn + static_cast<int>(longOptions.size())});
    longOptions.push_back({"help", no_argument, nullptr, kHelp});
    longOptions.push_back({"version", no_argument, nullptr, kVersion});
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt's messages name the program as the user knows it, not by the path it ran from.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    args[0] = const_cast<char*>(program.name);
    // "+": the first operand ends the options; 0: getopt starts afresh.
    optind = 0;
    opterr = 1;
    for (;;) {
        int next = optind == 0 ? 1 : optind;
        if (next < argc && BeginsAForm(program, args[next]))
            break;
        int got = getopt_long(argc, args.data(), "+hV", longOptions.data(), nullptr);
        if (got == -1)
            break;
        if (got == kHelp) {
            PrintHelp(program);
            return {true, 0, 0};
        }
        if (got == kVersion) {
            PrintVersion(program);
            return {true, 0, 0};
        }
        if (got < kFirstOwn)
            return UsageError(program); // getopt has said what is wrong
        const Option& own = program.options[got - kFirstOwn];
        *own.value = own.argument ? optarg : "1";
    }
    int first = optind == 0 ? 1 : optind;
    if (first < argc && program.forms.empty()) {
        std::fprintf(stderr, "%s: extra operand '%s'\n", program.name, argv[first]);
        return UsageError(program);
    }
    return {false, 0, first};
}

} // namespace os2::host
