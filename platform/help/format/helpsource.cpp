// Parser of help sources (the format is described in helpsource.h).
#include "format/helpsource.h"

#include <cctype>
#include <charconv>
#include <set>

namespace os2::help {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& s) {
    // Trimming both before and after the word leaves `s` at the start of the next one. A blank `s`
    // gives an empty word, which callers use to detect missing fields.
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])))
        ++end;
    std::string_view word = s.substr(0, end);
    s = Trim(s.substr(end));
    return word;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Works through the source once, line by line, adding to the last panel and its last paragraph.
// Run moves the result out, so a Parser serves for one source only.
class Parser {
  public:
    std::optional<HelpFile> Run(std::string_view text, std::string* error) {
        size_t lineNo = 0;
        while (!text.empty()) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // A newline at the very end leaves nothing behind it, so "a\n" counts as one line.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (!Line(line)) {
                if (error)
                    *error = "line " + std::to_string(lineNo) + ": " + why_;
                return std::nullopt;
            }
        }
        EndParagraph();
        // Only comments and blank lines can get this far without a kind; text or another directive
        // has already failed.
        if (!haveKind_) {
            if (error)
                *error = "line " + std::to_string(lineNo) + ": no .library or .book line";
            return std::nullopt;
        }
        // file_ is a member, so it would be copied without the explicit move.
        return std::move(file_);
    }

  private:
    // The order of the tests matters. Comments come before the blank-line test, so a comment
    // inside a paragraph does not split it. Two dots come before one, so "..profile" is the text
    // ".profile" and not a directive.
    bool Line(std::string_view line) {
        if (!line.empty() && line[0] == '#')
            return true;
        if (Trim(line).empty()) {
            EndParagraph();
            return true;
        }
        if (line.size() >= 2 && line[0] == '.' && line[1] == '.')
            return Text(line.substr(1), ParagraphStyle::Text);
        if (line[0] == '.')
            return Directive(line.substr(1));
        // Ending the paragraph first gives each "- " line its own bullet. A plain line after it
        // continues that bullet.
        if (line.size() >= 2 && line[0] == '-' && line[1] == ' ') {
            EndParagraph();
            return Text(line.substr(2), ParagraphStyle::Bullet);
        }
        return Text(line, ParagraphStyle::Text);
    }

    bool Directive(std::string_view rest) {
        std::string_view word = NextWord(rest);
        if (word == "library" || word == "book") {
            if (haveKind_)
                return Error("second .library or .book line");
            haveKind_ = true;
            file_.kind = word == "book" ? FileKind::Book : FileKind::Library;
            file_.title = std::string(rest);
            return true;
        }
        if (!haveKind_)
            return Error("the file must begin with .library or .book");
        if (word == "panel")
            return NewPanel(rest);
        if (word == "heading") {
            if (!Current())
                return Error("heading outside a panel");
            EndParagraph();
            if (rest.empty())
                return Error("empty heading");
            Current()->paragraphs.push_back({ParagraphStyle::Heading, std::string(rest)});
            return true;
        }
        return Error("unknown directive ." + std::string(word));
    }

    // Takes two words and leaves the rest as the title: ".panel 12 intro Getting started" gives
    // 12, "intro" and "Getting started". A "-" stands for no number or no name.
    bool NewPanel(std::string_view rest) {
        EndParagraph();
        std::string_view idText = NextWord(rest);
        std::string_view name = NextWord(rest);
        if (idText.empty() || name.empty() || rest.empty())
            return Error(".panel needs a number, a name and a title");
        Panel panel;
        if (idText != "-") {
            auto [ptr, ec] =
                std::from_chars(idText.data(), idText.data() + idText.size(), panel.id);
            // Comparing ptr with the end refuses trailing characters, as in "12x". Zero is refused
            // because it means a panel without a number.
            if (ec != std::errc() || ptr != idText.data() + idText.size() || panel.id == 0 ||
                panel.id > 0xFFFF)
                return Error("panel number must be 1 to 65535 or -");
            if (!ids_.insert(panel.id).second)
                return Error("panel number " + std::string(idText) + " used twice");
        }
        if (name != "-") {
            panel.name = std::string(name);
            // Kept in lower case because FindByName ignores case: "Intro" and "intro" would be the
            // same name, and only the first panel could be found.
            if (!names_.insert(Lower(name)).second)
                return Error("panel name " + panel.name + " used twice");
        }
        if (panel.id == 0 && panel.name.empty())
            return Error("a panel needs a number or a name");
        panel.title = std::string(rest);
        file_.panels.push_back(std::move(panel));
        return true;
    }

    // The first line starts a paragraph and later ones are joined to it by one blank, so "one" and
    // "two" become "one two". The style counts only when a paragraph is started.
    bool Text(std::string_view line, ParagraphStyle style) {
        if (!Current())
            return Error("text outside a panel");
        line = Trim(line);
        if (!open_) {
            Current()->paragraphs.push_back({style, std::string(line)});
            open_ = true;
        } else {
            // A paragraph is sure to exist here: open_ is set only after one is added, and
            // NewPanel clears it before another panel becomes current.
            std::string& text = Current()->paragraphs.back().text;
            text += ' ';
            text += line;
        }
        return true;
    }

    void EndParagraph() { open_ = false; }

    // Text always belongs to the panel opened last.
    Panel* Current() { return file_.panels.empty() ? nullptr : &file_.panels.back(); }

    bool Error(std::string why) {
        why_ = std::move(why);
        return false;
    }

    HelpFile file_;
    bool haveKind_ = false;
    bool open_ = false;
    std::set<uint32_t> ids_;
    std::set<std::string> names_;
    std::string why_;
};

} // namespace

std::optional<HelpFile> ParseHelpSource(std::string_view text, std::string* error) {
    return Parser().Run(text, error);
}

} // namespace os2::help
