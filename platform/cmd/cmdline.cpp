// Line parser of the command processor (see cmdline.h).
#include "cmdline.h"

namespace os2::cmd {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters that end a word when they are not quoted.
bool IsOperator(char c) {
    return c == '&' || c == '|' || c == '<' || c == '>';
}

// Characters the processor or its caller would treat specially if left unquoted.
bool NeedsQuotes(char c) {
    return IsBlank(c) || IsOperator(c) || c == '^' || c == '(' || c == ')' || c == ',' ||
           c == ';' || c == '=';
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return text_[pos_]; }
    char PeekAt(size_t ahead) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    void Skip(size_t n = 1) { pos_ += n; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek()))
            ++pos_;
    }

    // Reads one word up to a blank or an unquoted operator. False on an unbalanced quote.
    bool ReadWord(std::string& word) {
        bool quoted = false;
        while (!AtEnd()) {
            char c = Peek();
            if (c == '"') {
                quoted = !quoted;
                ++pos_;
                continue;
            }
            if (!quoted && (IsBlank(c) || IsOperator(c)))
                break;
            word += c;
            ++pos_;
        }
        return !quoted;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace

ParsedLine ParseLine(std::string_view line) {
    ParsedLine result;
    Scanner in(line);
    Command current;
    auto fail = [&result](ParseStatus status) {
        result.status = status;
        result.commands.clear();
        return result;
    };
    auto finish = [&result, &current]() {
        if (!current.words.empty() || !current.output.empty())
            result.commands.push_back(std::move(current));
        current = Command{};
    };

    for (;;) {
        in.SkipBlanks();
        if (in.AtEnd())
            break;
        char c = in.Peek();
        if (c == '&') {
            in.Skip(in.PeekAt(1) == '&' ? 2 : 1);
            finish();
            continue;
        }
        if (c == '|' || c == '<')
            return fail(ParseStatus::UnsupportedOperator);
        if (c == '>') {
            bool append = in.PeekAt(1) == '>';
            in.Skip(append ? 2 : 1);
            in.SkipBlanks();
            std::string target;
            if (in.AtEnd() || IsOperator(in.Peek()))
                return fail(ParseStatus::MissingTarget);
            if (!in.ReadWord(target))
                return fail(ParseStatus::UnbalancedQuote);
            if (target.empty())
                return fail(ParseStatus::MissingTarget);
            current.output = std::move(target);
            current.append = append;
            continue;
        }
        std::string word;
        if (!in.ReadWord(word))
            return fail(ParseStatus::UnbalancedQuote);
        current.words.push_back(std::move(word));
    }
    finish();
    return result;
}

std::string QuoteWord(std::string_view word) {
    bool quote = word.empty();
    for (char c : word) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '%' || u < 0x20 || u == 0x7F)
            return {};
        if (NeedsQuotes(c))
            quote = true;
    }
    if (!quote)
        return std::string(word);
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '"';
    quoted += word;
    quoted += '"';
    return quoted;
}

} // namespace os2::cmd
