// Help libraries (.hlp) and books (.inf) in their compiled form: what they hold, and the
// reader and writer of the file format.
//
// A file is a header, an index of panels and the panels' strings, all little-endian:
//   header   "TVHF", u16 version (1), u16 kind, u32 file size, u32 panel count,
//            u32 index offset, u32 offset of the file's title
//   index    per panel: u32 resource id (0 for none), u32 name, u32 title, u32 body offsets
//   string   u32 length, that many bytes of UTF-8
//   body     u32 paragraph count, then per paragraph u32 style and a string
// The reader takes files from anywhere: every offset and length is checked against the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os2::help {

enum class FileKind : uint16_t { Library = 1, Book = 2 };

enum class ParagraphStyle : uint32_t { Text = 0, Bullet = 1, Heading = 2 };

struct Paragraph {
    ParagraphStyle style = ParagraphStyle::Text;
    std::string text;
};

struct Panel {
    uint32_t id = 0;  // resource number; 0 when the panel is found by name only
    std::string name; // found case-insensitively; may be empty
    std::string title;
    std::vector<Paragraph> paragraphs;
};

struct HelpFile {
    FileKind kind = FileKind::Library;
    std::string title;
    std::vector<Panel> panels;

    const Panel* FindById(uint32_t id) const;
    const Panel* FindByName(std::string_view name) const;
};

inline constexpr uint16_t kFormatVersion = 1;

std::vector<uint8_t> WriteHelpFile(const HelpFile& file);

// Nothing on a file that is not a well-formed help file; `error` says why.
std::optional<HelpFile> ReadHelpFile(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Reads and parses a host file.
std::optional<HelpFile> LoadHelpFile(const std::string& hostPath, std::string* error = nullptr);

} // namespace os2::help
