// Raster graphics of the API: colour indices and system colours, presentation-space drawing
// (lines, boxes, pels, text), regions, bitmaps, and the two window-side drawing calls
// WinFillRect and WinDrawText. Coordinates are pels with the origin at the bottom-left.
#pragma once

#include "os2def.h"

// --- Results ---------------------------------------------------------------------------------
#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

// --- Colour indices of the default colour table ----------------------------------------------
#define CLR_BACKGROUND 0L // the window background
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L // the default foreground
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

// Colours that are not table indices.
#define CLR_DEFAULT (-10L) // same as CLR_NEUTRAL
#define CLR_WHITE (-11L)
#define CLR_BLACK (-12L)
#define CLR_FALSE (-13L)  // all bits 0
#define CLR_TRUE (-14L)   // all bits 1
#define CLR_ERROR (-100L) // what colour queries answer for a bad space

// System colours: the user-configurable colours of windows, frames and controls.
#define SYSCLR_WINDOW (-101L)
#define SYSCLR_WINDOWTEXT (-102L)
#define SYSCLR_WINDOWSTATICTEXT (-103L)
#define SYSCLR_WINDOWFRAME (-104L)
#define SYSCLR_BACKGROUND (-105L) // the desktop
#define SYSCLR_DIALOGBACKGROUND (-106L)
#define SYSCLR_MENU (-107L)
#define SYSCLR_MENUTEXT (-108L)
#define SYSCLR_MENUHILITE (-109L)
#define SYSCLR_MENUHILITEBGND (-110L)
#define SYSCLR_MENUDISABLEDTEXT (-111L)
#define SYSCLR_BUTTONMIDDLE (-112L)
#define SYSCLR_BUTTONLIGHT (-113L)
#define SYSCLR_BUTTONDARK (-114L)
#define SYSCLR_BUTTONDEFAULT (-115L)
#define SYSCLR_ACTIVETITLE (-116L)
#define SYSCLR_INACTIVETITLE (-117L)
#define SYSCLR_ACTIVETITLETEXT (-118L)
#define SYSCLR_INACTIVETITLETEXT (-119L)
#define SYSCLR_ACTIVETITLETEXTBGND (-120L)
#define SYSCLR_INACTIVETITLETEXTBGND (-121L)
#define SYSCLR_ACTIVEBORDER (-122L)
#define SYSCLR_INACTIVEBORDER (-123L)
#define SYSCLR_TITLEBOTTOM (-124L)
#define SYSCLR_HILITEBACKGROUND (-125L)
#define SYSCLR_HILITEFOREGROUND (-126L)
#define SYSCLR_SHADOW (-127L)
#define SYSCLR_ICONTEXT (-128L)
#define SYSCLR_HELPBACKGROUND (-129L)
#define SYSCLR_HELPTEXT (-130L)
#define SYSCLR_HELPHILITE (-131L)
#define SYSCLR_ENTRYFIELD (-132L)
#define SYSCLR_OUTPUTTEXT (-133L)

// RGB value (0x00RRGGBB) of a system colour; hwndDesktop and lReserved are unused.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

// --- Colour tables -----------------------------------------------------------------------------
#define LCOL_RESET 0x0001UL // back to the default table before loading

#define LCOLF_DEFAULT 0L   // colour values are indices
#define LCOLF_CONSECRGB 1L // redefine `lCount` consecutive indices from `lStart` with RGB values
#define LCOLF_RGB 2L       // colour values are RGB (0x00RRGGBB)

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            const LONG* alTable);

// --- Attributes --------------------------------------------------------------------------------
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);

// Background mix of text: left alone (default) or overpainted behind each character box.
#define BM_DEFAULT 0L
#define BM_LEAVEALONE 1L
#define BM_OVERPAINT 2L
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);

// --- Lines, boxes and pels ---------------------------------------------------------------------
BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
// From the current position to the point, both end points drawn; the point becomes current.
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);

#define DRO_FILL 1L
#define DRO_OUTLINE 2L
#define DRO_OUTLINEFILL 3L
// Rectangle between the current position and the corner, both corners inclusive. Rounding is
// accepted and drawn square. The current position does not change.
LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound);

LONG GpiSetPel(HPS hps, const POINTL* pptlPoint);
// RGB of the pel in the target, or GPI_ALTERROR outside the window.
LONG GpiQueryPel(HPS hps, const POINTL* pptlPoint);
// Fills the whole window (as far as the space is clipped) with CLR_BACKGROUND.
BOOL GpiErase(HPS hps);

// --- Regions (unions of inclusive-exclusive rectangles) ---------------------------------------
#define RGN_ERROR 0L
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L

#define CRGN_OR 1L
#define CRGN_COPY 2L
#define CRGN_XOR 3L
#define CRGN_AND 4L
#define CRGN_DIFF 5L

HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
// Complexity of hrgnDest after hrgnDest = hrgnSrc1 <mode> hrgnSrc2 (hrgnSrc2 unused for COPY).
LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
// Bounding box and complexity; an empty region gives RGN_NULL and an empty box.
LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound);
LONG GpiPtInRegion(HPS hps, HRGN hrgn, const POINTL* pptlPoint);
#define PRGN_ERROR 0L
#define PRGN_OUTSIDE 1L
#define PRGN_INSIDE 2L

#define RECTDIR_LFRT_TOPBOT 1L
#define RECTDIR_RTLF_TOPBOT 2L
#define RECTDIR_LFRT_BOTTOP 3L
#define RECTDIR_RTLF_BOTTOP 4L
typedef struct _RGNRECT {
    ULONG ircStart;    // first rectangle wanted, counted from 1
    ULONG crc;         // room in the array
    ULONG crcReturned; // rectangles returned
    ULONG ulDirection; // RECTDIR_*
} RGNRECT, *PRGNRECT;
// With arclRect null only counts: crcReturned is the number of rectangles in the region.
BOOL GpiQueryRegionRects(HPS hps, HRGN hrgn, const RECTL* prclBound, PRGNRECT prgnrcControl,
                         PRECTL arclRect);

// --- Text --------------------------------------------------------------------------------------
#define TXTBOX_TOPLEFT 0L
#define TXTBOX_BOTTOMLEFT 1L
#define TXTBOX_TOPRIGHT 2L
#define TXTBOX_BOTTOMRIGHT 3L
#define TXTBOX_CONCAT 4L
#define TXTBOX_COUNT 5L

// Text is UTF-8; lengths are in bytes. The start point is the baseline's left end.
LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG lCount, PCSZ pchString);
// Points relative to the start point; BOTTOMLEFT.y is minus the descent.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);

#define FACESIZE 32
typedef struct _FONTMETRICS {
    char szFamilyname[FACESIZE]; // the face the layer rendered with
    char szFacename[FACESIZE];   // the face that was asked for ("Tms Rmn", "System Proportional")
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lMaxBaselineExt;    // character height: ascender + descender
    SHORT sNominalPointSize; // tenths of a point
} FONTMETRICS, *PFONTMETRICS;
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

// --- Bitmaps -----------------------------------------------------------------------------------
// Bottom row first, each row padded to 4 bytes. 8 bits: palette indices into argbColor;
// 24 bits: blue, green, red bytes; 32 bits: ULONG 0xAARRGGBB pixels, blended by alpha.
typedef struct _RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
} RGB2, *PRGB2;

typedef struct _BITMAPINFOHEADER2 {
    ULONG cbFix; // sizeof(BITMAPINFOHEADER2)
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;   // 1
    USHORT cBitCount; // 8, 24 or 32
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

typedef struct _BITMAPINFO2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    RGB2 argbColor[256]; // palette of an 8-bit bitmap
} BITMAPINFO2, *PBITMAPINFO2;

#define CBM_INIT 0x0004UL // initialise from pbInitData
// A bitmap of the given header; the pixels (with CBM_INIT) are copied. 0 on error.
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                        const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable);
BOOL GpiDeleteBitmap(HBITMAP hbm);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);

#define DBM_NORMAL 0x0000UL
#define DBM_STRETCH 0x0004UL    // pptlDst is a RECTL to fill
#define DBM_HALFTONE 0x0002UL   // every other pel, for disabled images
#define DBM_IMAGEATTRS 0x0008UL // colours of the image, not clrFore/clrBack (always so here)
// Draws the bitmap (or its part prclSrc, inclusive-exclusive) with its lower-left corner at
// pptlDst, or stretched into the RECTL at pptlDst with DBM_STRETCH.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* prclSrc, const POINTL* pptlDst,
                   LONG clrFore, LONG clrBack, ULONG fl);

// --- Window-side drawing -----------------------------------------------------------------------
// Fills the inclusive-exclusive rectangle without changing the space's attributes.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);

#define DT_LEFT 0x0000UL
#define DT_TOP 0x0000UL
#define DT_CENTER 0x0100UL
#define DT_RIGHT 0x0200UL
#define DT_VCENTER 0x0400UL
#define DT_BOTTOM 0x0800UL
#define DT_WORDBREAK 0x1000UL
#define DT_MNEMONIC 0x2000UL
#define DT_HALFTONE 0x4000UL
#define DT_ERASERECT 0x8000UL
#define DT_QUERYEXTENT 0x0001UL
#define DT_TEXTATTRS 0x0002UL
#define DT_EXTERNALLEADING 0x0004UL
#define DT_UNDERSCORE 0x0008UL
#define DT_STRIKEOUT 0x0010UL

// Lays out one line of text (CR or LF ends it) in the rectangle and returns the number of
// characters (bytes) it took, a line end included. cchText -1 means up to the terminating zero.
// DT_WORDBREAK takes only the words that fit, always at least one. DT_QUERYEXTENT draws nothing
// and shrinks *prcl to the text's box.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);

#define DB_PATCOPY 0x0000UL
#define DB_INTERIOR 0x0008UL // fill the inside with clrBack
#define DB_AREAATTRS 0x0010UL
#define DB_STANDARD 0x0100UL
#define DB_DLGBORDER 0x0200UL
#define DB_RAISED 0x0400UL    // light top-left, dark bottom-right
#define DB_DEPRESSED 0x0800UL // dark top-left, light bottom-right
// Border cx pels wide at left and right, cy at top and bottom, inside the rectangle.
BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd);
