// The colour table: the sixteen standard indices, the colours outside the table, the system
// colours, and the colour attributes of a presentation space.
#include "gpi/ps.h"

#include "os2gpi.h"

namespace os2::gpi {

namespace {

// Index 0 is the window background and is looked up per window.
constexpr uint32_t kDefaultTable[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

struct SystemColour {
    LONG index;
    uint32_t rgb;
};

constexpr SystemColour kSystemColours[] = {
    {SYSCLR_WINDOW, 0xFFFFFF},
    {SYSCLR_WINDOWTEXT, 0x000000},
    {SYSCLR_WINDOWSTATICTEXT, 0x000080},
    {SYSCLR_WINDOWFRAME, 0x000000},
    {SYSCLR_BACKGROUND, 0x4F7FA0},
    {SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
    {SYSCLR_MENU, 0xCCCCCC},
    {SYSCLR_MENUTEXT, 0x000000},
    {SYSCLR_MENUHILITE, 0xFFFFFF},
    {SYSCLR_MENUHILITEBGND, 0x000080},
    {SYSCLR_MENUDISABLEDTEXT, 0x808080},
    {SYSCLR_BUTTONMIDDLE, 0xCCCCCC},
    {SYSCLR_BUTTONLIGHT, 0xFFFFFF},
    {SYSCLR_BUTTONDARK, 0x808080},
    {SYSCLR_BUTTONDEFAULT, 0x000000},
    {SYSCLR_ACTIVETITLE, 0x000080},
    {SYSCLR_INACTIVETITLE, 0xCCCCCC},
    {SYSCLR_ACTIVETITLETEXT, 0xFFFFFF},
    {SYSCLR_INACTIVETITLETEXT, 0x808080},
    {SYSCLR_ACTIVETITLETEXTBGND, 0x000080},
    {SYSCLR_INACTIVETITLETEXTBGND, 0xCCCCCC},
    {SYSCLR_ACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_INACTIVEBORDER, 0xCCCCCC},
    {SYSCLR_TITLEBOTTOM, 0x808080},
    {SYSCLR_HILITEBACKGROUND, 0x000080},
    {SYSCLR_HILITEFOREGROUND, 0xFFFFFF},
    {SYSCLR_SHADOW, 0x808080},
    {SYSCLR_ICONTEXT, 0xFFFFFF},
    {SYSCLR_HELPBACKGROUND, 0xFFFFE0},
    {SYSCLR_HELPTEXT, 0x000000},
    {SYSCLR_HELPHILITE, 0x000080},
    {SYSCLR_ENTRYFIELD, 0xFFFFFF},
    {SYSCLR_OUTPUTTEXT, 0x000000},
};

bool SystemRgb(LONG index, uint32_t& rgb) {
    for (const SystemColour& c : kSystemColours)
        if (c.index == index) {
            rgb = c.rgb;
            return true;
        }
    return false;
}

// Colours that mean the same in every table.
bool FixedRgb(LONG colour, uint32_t& rgb) {
    switch (colour) {
    case CLR_DEFAULT:
        rgb = kDefaultTable[CLR_NEUTRAL];
        return true;
    case CLR_WHITE:
    case CLR_TRUE:
        rgb = 0xFFFFFF;
        return true;
    case CLR_BLACK:
    case CLR_FALSE:
        rgb = 0x000000;
        return true;
    default:
        return SystemRgb(colour, rgb);
    }
}

} // namespace

uint32_t ColourToRgb(LONG colour, uint32_t background) {
    uint32_t rgb = kDefaultTable[CLR_NEUTRAL];
    if (colour == CLR_BACKGROUND)
        return background;
    if (colour > 0 && colour < 16)
        return kDefaultTable[colour];
    FixedRgb(colour, rgb);
    return rgb;
}

bool ResolveColour(const PresentationSpace& ps, LONG colour, uint32_t& rgb) {
    if (FixedRgb(colour, rgb))
        return true;
    if (ps.rgbMode) {
        if (colour < 0 || colour > 0xFFFFFF)
            return false;
        rgb = static_cast<uint32_t>(colour);
        return true;
    }
    if (colour < 0 || colour > 15)
        return false;
    if (ps.redefined[colour])
        rgb = ps.table[colour];
    else
        rgb = colour == CLR_BACKGROUND ? ps.target.windowBackground : kDefaultTable[colour];
    return true;
}

} // namespace os2::gpi

using os2::gpi::LookupPS;
using os2::gpi::PresentationSpace;

LONG WinQuerySysColor(HWND, LONG clr, LONG) {
    uint32_t rgb = 0;
    return os2::gpi::FixedRgb(clr, rgb) ? static_cast<LONG>(rgb) : 0;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps)
        return FALSE;
    if (flOptions & LCOL_RESET) {
        ps->rgbMode = false;
        ps->redefined.fill(false);
    }
    switch (lFormat) {
    case LCOLF_DEFAULT:
        return TRUE;
    case LCOLF_RGB:
        ps->rgbMode = true;
        return TRUE;
    case LCOLF_CONSECRGB:
        if (lStart < 0 || lCount < 0 || lStart + lCount > 16 || (lCount > 0 && !alTable))
            return FALSE;
        for (LONG i = 0; i < lCount; ++i) {
            ps->table[lStart + i] = static_cast<uint32_t>(alTable[i]) & 0xFFFFFF;
            ps->redefined[lStart + i] = true;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !os2::gpi::ResolveColour(*ps, lColor, rgb))
        return FALSE;
    ps->colour = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps) {
    PresentationSpace* ps = LookupPS(hps);
    return ps ? ps->colour : CLR_ERROR;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    PresentationSpace* ps = LookupPS(hps);
    uint32_t rgb;
    if (!ps || !os2::gpi::ResolveColour(*ps, lColor, rgb))
        return FALSE;
    ps->backColour = lColor;
    return TRUE;
}

LONG GpiQueryBackColor(HPS hps) {
    PresentationSpace* ps = LookupPS(hps);
    return ps ? ps->backColour : CLR_ERROR;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    PresentationSpace* ps = LookupPS(hps);
    if (!ps)
        return FALSE;
    switch (lMixMode) {
    case BM_DEFAULT:
    case BM_LEAVEALONE:
        ps->backMix = BM_LEAVEALONE;
        return TRUE;
    case BM_OVERPAINT:
        ps->backMix = BM_OVERPAINT;
        return TRUE;
    default:
        return FALSE;
    }
}

LONG GpiQueryBackMix(HPS hps) {
    PresentationSpace* ps = LookupPS(hps);
    return ps ? ps->backMix : GPI_ALTERROR;
}
