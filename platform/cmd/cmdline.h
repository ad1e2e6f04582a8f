// The command processor's line parser: one line of a command file or of `cmd /C` becomes a
// list of commands, each a list of words with its output redirection.
//
// Quoting is the only way a blank or an operator character becomes part of a word, and a
// quoted word never becomes anything but one word: a quoted file name cannot add a command,
// a redirection or a further argument. Percent signs are not expanded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os2::cmd {

struct Command {
    std::vector<std::string> words; // quotes removed
    std::string output;             // target of > or >>, empty when none
    bool append = false;            // >> rather than >
};

enum class ParseStatus { Ok, UnbalancedQuote, MissingTarget, UnsupportedOperator };

struct ParsedLine {
    ParseStatus status = ParseStatus::Ok;
    std::vector<Command> commands; // separated by & in the line; empty for a blank line
};

// Splits one line. Commands are separated by an unquoted '&' (or "&&", run the same way);
// '|' and '<' are refused. A line that does not parse yields no commands at all, so a
// damaged line never runs half of itself.
ParsedLine ParseLine(std::string_view line);

// The form of a name that ParseLine reads back as exactly that one word, or an empty
// string when no such form exists (a double quote, a percent sign or a control character
// in the name).
std::string QuoteWord(std::string_view word);

} // namespace os2::cmd
