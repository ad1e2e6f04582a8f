// Lines of the fallback command file. The file runs at boot, so a name in it must stay one
// name: names holding blanks or characters the command processor reads as operators are
// quoted, and a name holding a double quote, a percent sign or a control character (which no
// quoting makes safe) is never written.
#include "install.h"

namespace {

bool NeedsQuotes(char c) {
    switch (c) {
    case ' ':
    case '&':
    case '|':
    case '<':
    case '>':
    case '^':
    case '(':
    case ')':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string CommandName(const std::string& name) {
    if (name.empty())
        return {};
    bool quote = false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '%' || u < 0x20 || u == 0x7F)
            return {};
        quote = quote || NeedsQuotes(c);
    }
    return quote ? "\"" + name + "\"" : name;
}

bool WriteCopyLines(FILE* commandFile, const std::string& source, const std::string& target) {
    std::string from = CommandName(source);
    std::string to = CommandName(target);
    if (from.empty() || to.empty())
        return false;
    std::fprintf(commandFile, "%c:\\os2\\attrib -r %s\n", QueryBootDrive(), to.c_str());
    std::fprintf(commandFile, "copy %s %s\n", from.c_str(), to.c_str());
    return true;
}

bool WriteDeleteLines(FILE* commandFile, const std::string& target) {
    std::string name = CommandName(target);
    if (name.empty())
        return false;
    std::fprintf(commandFile, "%c:\\os2\\attrib -r %s\n", QueryBootDrive(), name.c_str());
    std::fprintf(commandFile, "del %s\n", name.c_str());
    return true;
}
