// Character strings: drawing at a point, the text box, and font metrics.
#include "gpi/fonts.h"
#include "gpi/ps.h"
#include "gpi/text_run.h"

#include "os2gpi.h"

#include <algorithm>
#include <cstring>

namespace os2::gpi {

namespace {

// Mnemonic markers that are not drawn: a '~' before a character; "~~" draws one '~'.
bool IsMarker(const std::vector<Char>& chars, size_t i, size_t end) {
    // A '~' that ends the range is an ordinary character and gets drawn. The bound also guarantees
    // that the callers, which step past a marker with ++i, still have a character to read.
    return chars[i].codepoint == '~' && i + 1 < end;
}

} // namespace

// Skips markers by the same test as DrawRun, so measured and drawn widths agree: with mnemonic
// set, "~Install" counts seven advances, without it eight.
int MeasureRun(Font& font, const std::vector<Char>& chars, size_t begin, size_t end,
               bool mnemonic) {
    int width = 0;
    for (size_t i = begin; i < end; ++i) {
        if (mnemonic && IsMarker(chars, i, end))
            ++i;
        width += font.Advance(chars[i].codepoint);
    }
    return width;
}

int DrawRun(Canvas& canvas, Font& font, const std::vector<Char>& chars, size_t begin, size_t end,
            int x, int baseline, uint32_t fore, const RunStyle& style) {
    const int start = x;
    // The box goes down before the glyphs, which are blended over it; filled later it would cover
    // them.
    if (style.overpaint)
        canvas.Fill(x, baseline - font.descent,
                    x + MeasureRun(font, chars, begin, end, style.mnemonic), baseline + font.ascent,
                    style.back);
    // Half the descent below the baseline, and at least one pel: a descent of 4 with the baseline
    // at 4 puts the line at 2.
    const int underlineY = baseline - std::max(1, font.descent / 2);
    // Glyphs come at the device's resolution; the pen moves by the font's own advances, so
    // the text takes the room it was measured for.
    const int n = canvas.Scale();
    Font& raster = font.Scaled(n);
    for (size_t i = begin; i < end; ++i) {
        bool marked = false;
        if (style.mnemonic && IsMarker(chars, i, end)) {
            ++i;
            // In "~~" the second '~' is drawn as itself and gets no underline.
            marked = chars[i].codepoint != '~';
        }
        const Glyph& g = raster.GlyphOf(chars[i].codepoint);
        for (int gy = 0; gy < g.height; ++gy) {
            // With scale 1, baseline 10 and top 12, row 0 lands at 21 and row 11 at 10, just on
            // the baseline.
            int py = baseline * n + g.top - 1 - gy; // bitmap rows run downwards
            for (int gx = 0; gx < g.width; ++gx) {
                int px = x * n + g.left + gx;
                // The pattern is fixed to device coordinates, not to the glyph, so it runs on
                // unbroken from one character to the next.
                if (style.halftone && ((px + py) & 1))
                    continue;
                canvas.BlendDevice(px, py, fore,
                                   g.coverage[static_cast<size_t>(gy) * g.width + gx]);
            }
        }
        // Above scale 1 the glyph comes from the enlarged font, so the step is taken from the
        // unscaled one, in the units of x.
        const int advance = n == 1 ? g.advance : font.Advance(chars[i].codepoint);
        if (marked)
            canvas.Fill(x, underlineY, x + advance, underlineY + 1, fore);
        x += advance;
    }
    // Drawn once from start to the final x, so blanks are underlined too.
    if (style.underscore)
        canvas.Fill(start, underlineY, x, underlineY + 1, fore);
    if (style.strikeout) {
        int y = baseline + std::max(1, font.xHeight / 2);
        canvas.Fill(start, y, x, y + 1, fore);
    }
    return x - start;
}

FontMetrics QueryFontMetrics(const std::string& font) {
    std::lock_guard guard(FontLock());
    Font& f = FontFor(font);
    return {f.ascent, f.descent, f.Height(), f.averageWidth};
}

int TextWidth(const std::string& font, const std::string& text) {
    std::lock_guard guard(FontLock());
    std::vector<Char> chars = DecodeUtf8(text.data(), text.size());
    return MeasureRun(FontFor(font), chars, 0, chars.size(), false);
}

} // namespace os2::gpi

using namespace os2::gpi;

namespace {

// Null text has length 0 whatever the count; a negative count means up to the terminator.
size_t Length(LONG count, PCSZ text) {
    if (!text)
        return 0;
    return count < 0 ? std::strlen(text) : static_cast<size_t>(count);
}

} // namespace

LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG lCount, PCSZ pchString) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t fore, back = 0;
    // Null text passes with a zero or negative count and is treated as an empty string.
    if (!ps || !pptlStart || (lCount > 0 && !pchString) || !ResolveColour(*ps, ps->colour, fore))
        return GPI_ERROR;
    RunStyle style;
    // If the background colour does not resolve, the text is still drawn, only without its box.
    style.overpaint = ps->backMix == BM_OVERPAINT && ResolveColour(*ps, ps->backColour, back);
    style.back = back;
    std::vector<Char> chars = DecodeUtf8(pchString, Length(lCount, pchString));
    int width;
    {
        // The lock spans the whole use of the font reference, not just the lookup.
        std::lock_guard guard(FontLock());
        Canvas canvas(*ps);
        width = DrawRun(canvas, FontFor(ps->target.font), chars, 0, chars.size(), pptlStart->x,
                        pptlStart->y, fore, style);
    }
    // Only x moves: a start of (10, 10) and a width of 30 leave the position at (40, 10).
    ps->position = {pptlStart->x + width, pptlStart->y};
    return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || lCount2 < 0 || (lCount2 > 0 && !aptlPoints) || (lCount1 > 0 && !pchString))
        return FALSE;
    std::vector<Char> chars = DecodeUtf8(pchString, Length(lCount1, pchString));
    std::lock_guard guard(FontLock());
    Font& font = FontFor(ps->target.font);
    LONG width = MeasureRun(font, chars, 0, chars.size(), false);
    // Offsets from the string's start on the baseline, in the order of the TXTBOX_ indices; the
    // last is where a following string would begin.
    const POINTL box[TXTBOX_COUNT] = {{0, font.ascent},
                                      {0, -font.descent},
                                      {width, font.ascent},
                                      {width, -font.descent},
                                      {width, 0}};
    // A caller asking for two points gets the first two; entries past TXTBOX_COUNT are left
    // untouched.
    std::copy_n(box, std::min<LONG>(lCount2, TXTBOX_COUNT), aptlPoints);
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || !pfmMetrics || lMetricsLength <= 0)
        return FALSE;
    // Zeroed first, so names cut at FACESIZE - 1 stay terminated and fields not set below read as
    // 0.
    FONTMETRICS m{};
    {
        std::lock_guard guard(FontLock());
        Font& f = FontFor(ps->target.font);
        std::strncpy(m.szFamilyname, f.renderedFamily.c_str(), FACESIZE - 1);
        std::strncpy(m.szFacename, f.requestedFace.c_str(), FACESIZE - 1);
        m.lEmHeight = f.emHeight;
        m.lXHeight = f.xHeight;
        m.lMaxAscender = f.ascent;
        m.lMaxDescender = f.descent;
        m.lInternalLeading = f.internalLeading;
        m.lExternalLeading = f.externalLeading;
        m.lAveCharWidth = f.averageWidth;
        m.lMaxCharInc = f.maxAdvance;
        m.lMaxBaselineExt = f.Height();
        // In tenths of a point: 10 points give 100.
        m.sNominalPointSize = static_cast<SHORT>(f.pointSize * 10);
    }
    // A shorter length receives just the leading part of the structure; a longer one leaves the
    // caller's extra bytes as they were.
    std::memcpy(pfmMetrics, &m, std::min<size_t>(sizeof m, static_cast<size_t>(lMetricsLength)));
    return TRUE;
}
