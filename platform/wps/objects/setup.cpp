// Setup-string parser (see setup.h).
#include "setup.h"

#include <cctype>

namespace os2::wps {
namespace {

// Converts between a setup string and a map of its values. ParseSetup() resolves the caret escapes
// while it cuts the text at bare semicolons, and Store() then splits each piece at its first
// equals sign. FormatSetup() escapes the same two characters, so its output parses back to the
// same map.
std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void Store(SetupValues& values, const std::string& piece) {
    size_t equals = piece.find('=');
    if (equals == std::string::npos)
        return;
    std::string key = Upper(Trim(std::string_view(piece).substr(0, equals)));
    if (key.empty())
        return;
    // The value keeps its blanks and further equals signs: " a =b=c" stores "b=c" under "A".
    values[key] = piece.substr(equals + 1);
}

} // namespace

SetupValues ParseSetup(std::string_view setup) {
    SetupValues values;
    std::string piece;
    for (size_t i = 0; i < setup.size(); ++i) {
        char c = setup[i];
        // "A=x^;y;" gives "x;y"; a caret before any other character, or at the end, stays as it
        // is.
        if (c == '^' && i + 1 < setup.size() && (setup[i + 1] == ';' || setup[i + 1] == '^')) {
            piece += setup[++i];
            continue;
        }
        if (c == ';') {
            Store(values, piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    // The last piece needs no closing semicolon.
    Store(values, piece);
    return values;
}

std::string FormatSetup(const SetupValues& values) {
    std::string setup;
    auto escaped = [&setup](const std::string& text) {
        for (char c : text) {
            if (c == ';' || c == '^')
                setup += '^';
            setup += c;
        }
    };
    for (const auto& [key, value] : values) {
        escaped(key);
        setup += '=';
        escaped(value);
        setup += ';';
    }
    return setup;
}

} // namespace os2::wps
