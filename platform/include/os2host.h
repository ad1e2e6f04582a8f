// The host's command-line habits for a program's entry, those of the GNU programs: -h/--help
// and -V/--version are answered before anything else starts, long options may be abbreviated
// where that is unambiguous, and anything the program does not know is a usage error. A
// program lists its own options in a table; one line there adds one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os2::host {

// "--name" alone (a switch: `value` becomes "1"), or, when it has an `argument`, "--name VALUE"
// or "--name=VALUE". A value given empty is given.
struct Option {
    const char* name;                  // with its two dashes
    const char* argument;              // the value's name in the usage text; nullptr for a switch
    const char* help;                  // a sentence; the help text wraps it
    std::optional<std::string>* value; // receives the value
};

struct Program {
    const char* name;    // as the user types it
    const char* summary; // what the program does; the help text wraps it
    // What may follow the options, one usage line each ("list [APP]"). A program without any
    // takes no operands. A form may start with a word that looks like an option ("-r NAME"):
    // that word ends the options.
    std::vector<const char*> forms = {};
    std::vector<Option> options = {};
};

// Either the program goes on with its operands, argv[firstOperand] onwards, or it ends at
// once with `exitStatus`: 0 after --help or --version (on standard output), 2 after a wrong
// command line (what is wrong and where to find help, on standard error).
struct CommandLine {
    bool exitNow = false;
    int exitStatus = 0;
    int firstOperand = 1;
};

// Options stand before the operands: the first argument that is not an option is the first
// operand, and "--" alone ends the options.
CommandLine ReadCommandLine(int argc, char* const* argv, const Program& program);

// The host folder of the distribution set (the files tavinst installs) of the Tavrelon package
// or build the running program belongs to; nothing when it belongs to none.
std::optional<std::string> PackageDistributionSet();

} // namespace os2::host
