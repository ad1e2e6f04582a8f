// Fonts: presentation-parameter names ("12.Tms Rmn") mapped to faces that fontconfig finds,
// rendered by FreeType with grey-scale anti-aliasing. Fonts and their glyphs are cached while
// they are in use. Without any usable face, text is laid out with the system font's box and
// drawn as hollow boxes, so nothing depends on fonts being installed.
//
// FreeType is not safe across threads, so every use goes through FontLock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace os2::gpi {

struct FontName {
    int pointSize = 10;
    std::string face = "System Proportional";
    bool bold = false, italic = false;
};
// "12.Tms Rmn", "8.Helv.Bold", "" (the system font).
FontName ParseFontName(const std::string& name);

struct Glyph {
    int advance = 0;
    int left = 0, top = 0; // bitmap's offset from the pen: right, and up from the baseline
    int width = 0, height = 0;
    std::vector<uint8_t> coverage; // width * height, top row first
};

class Font {
  public:
    // `scale` renders at that many times the size, for a device of that scale.
    explicit Font(const FontName& name, int scale = 1);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& GlyphOf(uint32_t codepoint);
    int Advance(uint32_t codepoint) { return GlyphOf(codepoint).advance; }
    // The same font rendered for a device of `scale` (this font itself for 1). Text is laid
    // out with this font's metrics and drawn with the glyphs of the scaled one.
    Font& Scaled(int scale);

    std::string requestedFace, renderedFamily;
    int pointSize = 10;
    int emHeight = 0, xHeight = 0;
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int averageWidth = 0, maxAdvance = 0;
    int Height() const { return ascent + descent; }

  private:
    FontName name_;
    void* face_ = nullptr; // FT_Face, shared with the other sizes of its file
    void* size_ = nullptr; // FT_Size, this font's own
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<int, std::unique_ptr<Font>> scaled_;
};

std::recursive_mutex& FontLock();
// Lets the fonts go that were not used for about half a minute; call it when the program
// waits for input.
void ReleaseUnusedFonts();
// Lets the fonts go that were not used since the last call: their glyphs, their sizes and
// the faces no other font uses. A name used again makes its font anew, without a lookup.
void LetUnusedFontsGo();
// The cached font of a presentation-parameter name; hold FontLock while using it (a font is
// let go only under the lock).
Font& FontFor(const std::string& name);

// UTF-8 to code points with the byte offset of each; stray bytes count as Latin-1.
struct Char {
    uint32_t codepoint;
    size_t offset, length;
};
std::vector<Char> DecodeUtf8(const char* text, size_t bytes);
void DecodeUtf8(const char* text, size_t bytes, std::vector<Char>& out); // into out's room

} // namespace os2::gpi
