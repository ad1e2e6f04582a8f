// Font lookup through fontconfig and glyph rendering through FreeType.
#include "gpi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace os2::gpi {

namespace {

constexpr int kDotsPerInch = 96;

// The system font's character box: a dialog unit is then 2 x 2 pels, as the layouts expect.
constexpr int kSystemAscent = 12, kSystemDescent = 4, kSystemAverageWidth = 8, kSystemEm = 13;

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return s.substr(start);
}

bool IsSystemFont(const FontName& n) {
    return n.pointSize == 10 && !n.bold && !n.italic && SameName(n.face, "System Proportional");
}

// The host families that stand in for a face name, best first.
std::vector<std::string> FamiliesFor(const std::string& face) {
    static const char* const kSerif[] = {"Tms Rmn", "Times New Roman", "Times", "Roman"};
    static const char* const kMono[] = {"Courier", "System Monospaced", "System VIO"};
    for (const char* n : kSerif)
        if (SameName(face, n))
            return {"Liberation Serif", "DejaVu Serif", "serif"};
    for (const char* n : kMono)
        if (SameName(face, n))
            return {"Liberation Mono", "DejaVu Sans Mono", "monospace"};
    // "Helv", "System Proportional", "WarpSans" and anything unknown: sans.
    static const char* const kSans[] = {"Helv", "Helvetica", "System Proportional", "WarpSans"};
    for (const char* n : kSans)
        if (SameName(face, n))
            return {"Liberation Sans", "DejaVu Sans", "sans-serif"};
    return {face, "Liberation Sans", "DejaVu Sans", "sans-serif"};
}

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            std::fprintf(stderr, "fonts: FreeType cannot start; text is drawn as boxes\n");
            lib = nullptr;
        }
        return lib;
    }();
    return library;
}

struct FaceFile {
    std::string path, family;
    int index = 0;
};

// One face per font file, shared by every size drawn from it; each font has a size object of
// its own, made current before use (under FontLock). A face goes with the last font of its
// file. The table itself is never destroyed: fonts that go at exit still let their faces go.
struct SharedFaceEntry {
    FT_Face face = nullptr;
    int fonts = 0;
};
std::map<std::pair<std::string, int>, SharedFaceEntry>& SharedFaces() {
    static auto* faces = new std::map<std::pair<std::string, int>, SharedFaceEntry>;
    return *faces;
}

FT_Face SharedFace(const FaceFile& file) {
    auto key = std::make_pair(file.path, file.index);
    auto it = SharedFaces().find(key);
    if (it == SharedFaces().end()) {
        FT_Face face = nullptr;
        if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0)
            return nullptr;
        it = SharedFaces().emplace(key, SharedFaceEntry{face, 0}).first;
    }
    ++it->second.fonts;
    return it->second.face;
}

void LetFaceGo(FT_Face face) {
    auto& faces = SharedFaces();
    auto it = std::find_if(faces.begin(), faces.end(),
                           [&](const auto& entry) { return entry.second.face == face; });
    if (it == faces.end() || --it->second.fonts > 0)
        return;
    FT_Done_Face(face);
    faces.erase(it);
}

// With fontconfig's configuration loaded.
bool LookUpFace(const FontName& name, FaceFile& found) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    for (const std::string& family : FamiliesFor(name.face))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, name.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, name.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            found.family = reinterpret_cast<const char*>(family);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &found.index) != FcResultMatch)
            found.index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

// A lookup depends on the families a name stands for and its emphasis alone.
using FaceKey = std::tuple<std::string, bool, bool>;
FaceKey KeyOf(const FontName& name) {
    std::string family = FamiliesFor(name.face).front();
    for (char& c : family)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {std::move(family), name.bold, name.italic};
}

// Under FontLock. fontconfig's parsed configuration is most of what it costs: it is loaded for
// one lookup and let go at once, so it never lies in memory beside the windows' pictures. The
// same load finds the regular faces of the standard families, which most names stand for, and
// every face found is kept: a later font of those needs no load.
bool MatchFace(const FontName& name, FaceFile& found) {
    static auto* known = new std::map<FaceKey, FaceFile>;
    FaceKey key = KeyOf(name);
    if (auto it = known->find(key); it != known->end()) {
        found = it->second;
        return true;
    }
    if (!FcInit())
        return false;
    bool ok = LookUpFace(name, found);
    if (ok)
        known->emplace(std::move(key), found);
    for (const char* standard : {"Helv", "Tms Rmn", "Courier"}) {
        FontName regular;
        regular.face = standard;
        FaceFile file;
        if (!known->contains(KeyOf(regular)) && LookUpFace(regular, file))
            known->emplace(KeyOf(regular), file);
    }
    FcFini();
    malloc_trim(0); // what the configuration held lay between blocks still in use
    return ok;
}

int Ceil26(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

} // namespace

FontName ParseFontName(const std::string& name) {
    FontName result;
    std::string rest = Trim(name);
    if (rest.empty())
        return result;
    size_t dot = rest.find('.');
    if (dot != std::string::npos && dot > 0 &&
        std::all_of(rest.begin(), rest.begin() + static_cast<long>(dot),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        result.pointSize = std::clamp(std::atoi(rest.substr(0, dot).c_str()), 1, 400);
        rest = rest.substr(dot + 1);
    }
    // Emphasis follows the face: "Helv.Bold.Italic".
    size_t attr = rest.find('.');
    std::string face = Trim(rest.substr(0, attr));
    while (attr != std::string::npos) {
        size_t next = rest.find('.', attr + 1);
        std::string word = Trim(rest.substr(attr + 1, next - attr - 1));
        result.bold |= SameName(word, "Bold");
        result.italic |= SameName(word, "Italic");
        attr = next;
    }
    if (!face.empty())
        result.face = face;
    return result;
}

Font::Font(const FontName& name, int scale)
    : requestedFace(name.face), pointSize(name.pointSize), name_(name) {
    const bool system = IsSystemFont(name);
    emHeight = system ? kSystemEm * scale : (name.pointSize * kDotsPerInch * scale + 36) / 72;
    FaceFile file;
    FT_Face face = Library() && MatchFace(name, file) ? SharedFace(file) : nullptr;
    FT_Size size = nullptr;
    if (face && FT_New_Size(face, &size) == 0) {
        FT_Activate_Size(size);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emHeight)) != 0) {
            FT_Done_Size(size);
            size = nullptr;
        }
    }
    if (!size && face) {
        LetFaceGo(face);
        face = nullptr;
    }
    if (face) {
        face_ = face;
        size_ = size;
        renderedFamily = file.family.empty() ? face->family_name : file.family;
        const FT_Size_Metrics& m = face->size->metrics;
        ascent = Ceil26(m.ascender);
        descent = Ceil26(-m.descender);
        externalLeading = std::max(0, static_cast<int>((m.height + 32) >> 6) - Height());
        maxAdvance = Ceil26(m.max_advance);
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->xAvgCharWidth > 0 && face->units_per_EM > 0)
            averageWidth = static_cast<int>(std::lround(static_cast<double>(os2->xAvgCharWidth) *
                                                        emHeight / face->units_per_EM));
        else
            averageWidth = Advance('x');
        xHeight = os2 && os2->version >= 2 && face->units_per_EM > 0
                      ? static_cast<int>(std::lround(static_cast<double>(os2->sxHeight) * emHeight /
                                                     face->units_per_EM))
                      : emHeight / 2;
    } else {
        renderedFamily = "";
        ascent = (emHeight * 9 + 9) / 10;
        descent = (emHeight + 3) / 4;
        averageWidth = std::max(1, (emHeight * 11 + 10) / 20);
        maxAdvance = averageWidth;
        xHeight = emHeight / 2;
    }
    if (system) {
        ascent = kSystemAscent * scale;
        descent = kSystemDescent * scale;
        averageWidth = kSystemAverageWidth * scale;
        externalLeading = 0;
    }
    internalLeading = std::max(0, Height() - emHeight);
    maxAdvance = std::max(maxAdvance, averageWidth);
}

Font::~Font() {
    scaled_.clear();
    if (size_)
        FT_Done_Size(static_cast<FT_Size>(size_));
    if (face_)
        LetFaceGo(static_cast<FT_Face>(face_));
}

const Glyph& Font::GlyphOf(uint32_t codepoint) {
    if (codepoint == '\t')
        codepoint = ' ';
    auto cached = glyphs_.find(codepoint);
    if (cached != glyphs_.end())
        return cached->second;
    Glyph& g = glyphs_[codepoint];
    if (codepoint < 0x20 || codepoint == 0x7F)
        return g; // control characters take no room
    auto* face = static_cast<FT_Face>(face_);
    if (!face) {
        g.advance = averageWidth;
        if (codepoint == ' ')
            return g;
        // A hollow box stands for every character.
        g.left = 1;
        g.width = std::max(1, averageWidth - 2);
        g.height = std::max(1, ascent - 2);
        g.top = g.height;
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1)
                    g.coverage[static_cast<size_t>(y) * g.width + x] = 255;
        return g;
    }
    FT_Activate_Size(static_cast<FT_Size>(size_));
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0 &&
        FT_Load_Char(face, '?', FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return g;
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            uint8_t value = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = value;
        }
    }
    return g;
}

Font& Font::Scaled(int scale) {
    if (scale <= 1)
        return *this;
    std::unique_ptr<Font>& font = scaled_[scale];
    if (!font)
        font = std::make_unique<Font>(name_, scale);
    return *font;
}

std::recursive_mutex& FontLock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {

// The fonts made, under FontLock. Each notes the round of the unused fonts' sweep in which it
// was last used.
struct CachedFont {
    std::unique_ptr<Font> font;
    unsigned lastUsed = 0;
};
struct FontCache {
    std::map<std::string, CachedFont> fonts;   // by canonical name
    std::map<std::string, CachedFont*> byName; // as the programs spell it
    unsigned round = 0;
};
FontCache& Cache() {
    static FontCache cache;
    return cache;
}

// How long a font may go unused before its glyphs and face go: between this and twice it.
using SweepClock = std::chrono::steady_clock;
constexpr SweepClock::duration kFontKeptUnused = std::chrono::seconds(30);
std::atomic<SweepClock::rep> nextSweep{0}; // 0 until the first wait starts the first round

} // namespace

void ReleaseUnusedFonts() {
    SweepClock::rep now = SweepClock::now().time_since_epoch().count();
    SweepClock::rep due = nextSweep.load(std::memory_order_relaxed);
    if (due == 0)
        nextSweep.compare_exchange_strong(due, now + kFontKeptUnused.count());
    else if (now >= due && nextSweep.compare_exchange_strong(due, now + kFontKeptUnused.count()))
        LetUnusedFontsGo();
}

void LetUnusedFontsGo() {
    size_t gone = 0;
    {
        std::lock_guard guard(FontLock());
        FontCache& cache = Cache();
        std::erase_if(cache.byName,
                      [&](const auto& entry) { return entry.second->lastUsed != cache.round; });
        gone = std::erase_if(
            cache.fonts, [&](const auto& entry) { return entry.second.lastUsed != cache.round; });
        ++cache.round;
    }
    if (gone)
        malloc_trim(0); // the glyphs lay between blocks still in use
}

Font& FontFor(const std::string& name) {
    std::lock_guard guard(FontLock());
    FontCache& cache = Cache();
    auto known = cache.byName.find(name);
    if (known != cache.byName.end()) {
        known->second->lastUsed = cache.round;
        return *known->second->font;
    }
    // Names that mean the same font ("12.Tms Rmn", "12.tms rmn ") share one.
    FontName parsed = ParseFontName(name);
    std::string key = std::to_string(parsed.pointSize) + "." + parsed.face +
                      (parsed.bold ? ".bold" : "") + (parsed.italic ? ".italic" : "");
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = cache.fonts.find(key);
    if (it == cache.fonts.end())
        it = cache.fonts.emplace(key, CachedFont{std::make_unique<Font>(parsed), 0}).first;
    it->second.lastUsed = cache.round;
    cache.byName[name] = &it->second;
    return *it->second.font;
}

std::vector<Char> DecodeUtf8(const char* text, size_t bytes) {
    std::vector<Char> out;
    DecodeUtf8(text, bytes, out);
    return out;
}

void DecodeUtf8(const char* text, size_t bytes, std::vector<Char>& out) {
    out.clear();
    out.reserve(bytes);
    size_t i = 0;
    while (i < bytes) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
        if (lead >= 0xF8)
            extra = 0;
        uint32_t cp = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : lead & 0x1F;
        bool valid = extra > 0 && i + extra < bytes;
        for (size_t k = 1; valid && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (valid) {
            out.push_back({cp, i, extra + 1});
            i += extra + 1;
        } else {
            out.push_back({lead, i, 1}); // ASCII, or a stray byte taken as Latin-1
            ++i;
        }
    }
}

} // namespace os2::gpi
