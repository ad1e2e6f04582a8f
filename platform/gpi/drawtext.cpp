// WinDrawText: one line of text laid out in a rectangle. Callers that show several lines call
// it again from where the previous call stopped, so the count it returns is the contract:
// every byte it consumed, the line end and the blanks before the next word included.
#include "gpi/fonts.h"
#include "gpi/ps.h"
#include "gpi/text_run.h"

#include "os2gpi.h"

#include <cstring>

using namespace os2::gpi;

namespace {

bool IsBlank(uint32_t c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(uint32_t c) {
    return c == '\r' || c == '\n';
}

struct Line {
    size_t drawEnd = 0; // characters [0, drawEnd) are shown
    size_t next = 0;    // where the next line begins
};

Line LayOut(Font& font, const std::vector<Char>& chars, LONG width, bool wordBreak, bool mnemonic) {
    size_t lineEnd = 0;
    while (lineEnd < chars.size() && !IsLineEnd(chars[lineEnd].codepoint))
        ++lineEnd;
    size_t afterBreak = lineEnd;
    if (lineEnd < chars.size())
        afterBreak += chars[lineEnd].codepoint == '\r' && lineEnd + 1 < chars.size() &&
                              chars[lineEnd + 1].codepoint == '\n'
                          ? 2
                          : 1;
    if (!wordBreak || MeasureRun(font, chars, 0, lineEnd, mnemonic) <= width)
        return {lineEnd, afterBreak};

    // The words that fit whole, trailing blanks not counted; always at least the first.
    size_t fit = 0, firstWord = 0;
    for (size_t k = 1; k <= lineEnd; ++k) {
        bool wordEnds =
            !IsBlank(chars[k - 1].codepoint) && (k == lineEnd || IsBlank(chars[k].codepoint));
        if (!wordEnds)
            continue;
        if (!firstWord)
            firstWord = k;
        if (MeasureRun(font, chars, 0, k, mnemonic) > width)
            break;
        fit = k;
    }
    if (!fit)
        fit = firstWord ? firstWord : lineEnd;
    size_t next = fit;
    while (next < lineEnd && IsBlank(chars[next].codepoint))
        ++next;
    return {fit, next == lineEnd ? afterBreak : next};
}

} // namespace

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps || !prcl || (!lpchText && cchText != 0))
        return 0;
    size_t bytes = !lpchText     ? 0
                   : cchText < 0 ? std::strlen(lpchText)
                                 : static_cast<size_t>(cchText);
    thread_local std::vector<Char> chars; // kept between calls: a read-out allocates nothing
    DecodeUtf8(lpchText, bytes, chars);
    const bool mnemonic = flCmd & DT_MNEMONIC;

    std::lock_guard guard(FontLock());
    Font& font = FontFor(ps->target.font);
    Line line = LayOut(font, chars, prcl->xRight - prcl->xLeft, flCmd & DT_WORDBREAK, mnemonic);
    LONG consumed = line.next < chars.size() ? static_cast<LONG>(chars[line.next].offset)
                                             : static_cast<LONG>(bytes);

    LONG width = MeasureRun(font, chars, 0, line.drawEnd, mnemonic);
    LONG height = font.Height();
    LONG x = prcl->xLeft;
    if (flCmd & DT_RIGHT)
        x = prcl->xRight - width;
    else if (flCmd & DT_CENTER)
        x = prcl->xLeft + (prcl->xRight - prcl->xLeft - width) / 2;
    LONG bottom = prcl->yTop - height; // DT_TOP
    if (flCmd & DT_BOTTOM)
        bottom = prcl->yBottom;
    else if (flCmd & DT_VCENTER)
        bottom = prcl->yBottom + (prcl->yTop - prcl->yBottom - height) / 2;

    if (flCmd & DT_QUERYEXTENT) {
        LONG leading = (flCmd & DT_EXTERNALLEADING) && !(flCmd & (DT_BOTTOM | DT_VCENTER))
                           ? font.externalLeading
                           : 0;
        *prcl = {x, bottom - leading, x + width, bottom + height};
        return consumed;
    }

    LONG foreColour = flCmd & DT_TEXTATTRS ? ps->colour : clrFore;
    LONG backColour = flCmd & DT_TEXTATTRS ? ps->backColour : clrBack;
    uint32_t fore = 0, back = 0;
    if (!ResolveColour(*ps, foreColour, fore))
        return 0;
    RunStyle style;
    style.mnemonic = mnemonic;
    style.halftone = flCmd & DT_HALFTONE;
    style.underscore = flCmd & DT_UNDERSCORE;
    style.strikeout = flCmd & DT_STRIKEOUT;
    style.overpaint = ps->backMix == BM_OVERPAINT && ResolveColour(*ps, backColour, back);
    style.back = back;

    Canvas canvas(*ps, prcl);
    if (flCmd & DT_ERASERECT) {
        canvas.ReportChangesOnly();
        canvas.Fill(prcl->xLeft, prcl->yBottom, prcl->xRight, prcl->yTop,
                    ps->target.windowBackground);
    }
    DrawRun(canvas, font, chars, 0, line.drawEnd, x, bottom + font.descent, fore, style);
    return consumed;
}
