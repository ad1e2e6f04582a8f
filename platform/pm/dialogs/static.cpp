// WC_STATIC: text (with the DT_ alignments of its style and word wrap), group box, bitmap
// (sized by its bitmap) and icon. Statics take no focus and send no notifications; a click
// passes through them.
#include "pm/dialogs/dlgstate.h"
#include "pm/dialogs/paint.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace os2::dlg {
namespace {

static_assert(((DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_MNEMONIC |
                DT_HALFTONE) &
               SS_KINDMASK) == 0,
              "the DT_ flags of a text static must not overlap its kind");

struct StaticState : pm::WindowData {
    const BITMAPRES* bitmap = nullptr;
    HBITMAP hbm = NULLHANDLE;
    HPOINTER icon = NULLHANDLE;
    ~StaticState() override {
        if (hbm) {
            GpiDeleteBitmap(hbm);
        }
    }
};

ULONG KindOf(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE) & SS_KINDMASK;
}

// "#12" names resource 12.
ULONG ResourceId(PCSZ text) {
    if (!text || text[0] != '#') {
        return 0;
    }
    return static_cast<ULONG>(std::strtoul(text + 1, nullptr, 10));
}

HBITMAP MakeBitmap(HPS hps, const BITMAPRES& res) {
    BITMAPINFOHEADER2 header = {};
    header.cbFix = sizeof header;
    header.cx = res.cx;
    header.cy = res.cy;
    header.cPlanes = 1;
    header.cBitCount = 8;
    BITMAPINFO2 info = {};
    info.cbFix = sizeof header;
    info.cx = res.cx;
    info.cy = res.cy;
    info.cPlanes = 1;
    info.cBitCount = 8;
    for (int i = 0; i < 256; ++i) {
        ULONG rgb = res.palette[i];
        info.argbColor[i] = {static_cast<BYTE>(rgb & 0xFF), static_cast<BYTE>((rgb >> 8) & 0xFF),
                             static_cast<BYTE>((rgb >> 16) & 0xFF), 0};
    }
    return GpiCreateBitmap(hps, &header, CBM_INIT, res.bits, &info);
}

// The largest colour image that fits the control, else the smallest there is. The screen has
// colours, so a monochrome image is the choice only of an icon that has nothing else.
const ICONIMAGE* PickImage(const ICONRES& icon, LONG cx, LONG cy) {
    const ICONIMAGE* best = nullptr;
    for (ULONG i = 0; i < icon.count; ++i) {
        const ICONIMAGE& image = icon.images[i];
        bool fits = image.cx <= cx && image.cy <= cy && image.cBitCount != 1;
        if (fits && (!best || image.cx > best->cx)) {
            best = &image;
        }
    }
    if (!best) {
        for (ULONG i = 0; i < icon.count; ++i) {
            if (!best || icon.images[i].cx < best->cx) {
                best = &icon.images[i];
            }
        }
    }
    return best;
}

void DrawIcon(HPS hps, const ICONIMAGE& image, LONG x, LONG y) {
    // Icon rows run top-down; bitmaps bottom-up.
    std::vector<ULONG> rows(static_cast<size_t>(image.cx) * image.cy);
    for (int row = 0; row < image.cy; ++row) {
        for (int col = 0; col < image.cx; ++col) {
            rows[static_cast<size_t>(image.cy - 1 - row) * image.cx + col] =
                image.argb[static_cast<size_t>(row) * image.cx + col];
        }
    }
    BITMAPINFOHEADER2 header = {};
    header.cbFix = sizeof header;
    header.cx = image.cx;
    header.cy = image.cy;
    header.cPlanes = 1;
    header.cBitCount = 32;
    HBITMAP hbm = GpiCreateBitmap(hps, &header, CBM_INIT,
                                  reinterpret_cast<const BYTE*>(rows.data()), nullptr);
    if (hbm) {
        POINTL at = {x, y};
        WinDrawBitmap(hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL);
        GpiDeleteBitmap(hbm);
    }
}

void PaintGroupBox(HWND hwnd, HPS hps, const RECTL& r) {
    std::string text = WindowText(hwnd);
    SIZEL extent = text.empty() ? SIZEL{0, 0} : TextExtent(hps, text, DT_MNEMONIC);
    LONG lineY = r.yTop - std::max<LONG>(extent.cy / 2, 1);
    // The dialog does not paint beneath its controls, so the box fills its own inside; the
    // controls in it lie above it and are not overdrawn.
    FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yTop, SYSCLR_DIALOGBACKGROUND);
    // An etched frame: a dark line with a light one beside it.
    RECTL outer = {r.xLeft, r.yBottom, r.xRight - 1, lineY};
    RECTL inner = {r.xLeft + 1, r.yBottom + 1, r.xRight, lineY - 1};
    DrawFrame(hps, inner, SYSCLR_BUTTONLIGHT);
    DrawFrame(hps, outer, SYSCLR_BUTTONDARK);
    if (!text.empty()) {
        RECTL label = {r.xLeft + 6, r.yTop - extent.cy, r.xLeft + 6 + extent.cx + 4, r.yTop};
        FillBox(hps, label.xLeft, label.yBottom, std::min(label.xRight, r.xRight), label.yTop,
                SYSCLR_DIALOGBACKGROUND);
        label.xLeft += 2;
        WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label,
                    SYSCLR_WINDOWSTATICTEXT, SYSCLR_DIALOGBACKGROUND,
                    DT_LEFT | DT_TOP | DT_MNEMONIC);
    }
}

void Paint(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    StaticState* state = pm::DataOf<StaticState>(hwnd);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    switch (KindOf(hwnd)) {
    case SS_TEXT: {
        FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yTop, SYSCLR_DIALOGBACKGROUND);
        ULONG flags = style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK |
                               DT_MNEMONIC | DT_HALFTONE);
        DrawTextLines(hps, WindowText(hwnd), r, SYSCLR_WINDOWSTATICTEXT, SYSCLR_DIALOGBACKGROUND,
                      flags);
        break;
    }
    case SS_GROUPBOX:
        PaintGroupBox(hwnd, hps, r);
        break;
    case SS_BITMAP:
        if (state && state->bitmap && !state->hbm) {
            state->hbm = MakeBitmap(hps, *state->bitmap);
        }
        if (state && state->hbm) {
            POINTL at = {0, 0};
            WinDrawBitmap(hps, state->hbm, nullptr, &at, 0, 0, DBM_NORMAL);
        }
        break;
    case SS_ICON:
        FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yTop, SYSCLR_DIALOGBACKGROUND);
        if (const ICONRES* icon = ICONRESFROMHPOINTER(state ? state->icon : NULLHANDLE)) {
            if (const ICONIMAGE* image = PickImage(*icon, r.xRight, r.yTop)) {
                DrawIcon(hps, *image, (r.xRight - image->cx) / 2, (r.yTop - image->cy) / 2);
            }
        }
        break;
    }
    WinEndPaint(hps);
}

// Bitmap and icon statics load their resource when they are made; creation fails without it.
bool Create(HWND hwnd, const CREATESTRUCT* create) {
    // Statics lie beneath the controls they share room with (a group box's check boxes, the
    // frame's title bar) and must not paint over them.
    WinSetWindowBits(hwnd, QWL_STYLE, WS_CLIPSIBLINGS, WS_CLIPSIBLINGS);
    StaticState& state = *pm::MakeData<StaticState>(hwnd); // its own thread makes it
    ULONG kind = create ? (create->flStyle & SS_KINDMASK) : KindOf(hwnd);
    PCSZ text = create ? create->pszText : nullptr;
    if (kind == SS_BITMAP) {
        ULONG id = ResourceId(text);
        state.bitmap = static_cast<const BITMAPRES*>(WinQueryResource(NULLHANDLE, RT_BITMAP, id));
        if (!state.bitmap) {
            return false;
        }
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, state.bitmap->cx, state.bitmap->cy, SWP_SIZE);
    } else if (kind == SS_ICON) {
        ULONG id = ResourceId(text);
        if (id) {
            state.icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
            if (!state.icon) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        return MRFROMLONG(Create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2))) ? FALSE
                                                                                           : TRUE);
    case WM_PAINT:
        Paint(hwnd);
        return MRFROMLONG(0);
    case WM_QUERYDLGCODE:
        return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC: {
        ULONG kind = KindOf(hwnd);
        if (kind != SS_TEXT && kind != SS_GROUPBOX) {
            return MRFROMLONG(FALSE);
        }
        char mnemonic = MnemonicOf(WindowText(hwnd));
        char ch = static_cast<char>(std::tolower(CHAR1FROMMP(mp1)));
        return MRFROMLONG(mnemonic && mnemonic == ch);
    }
    case SM_SETHANDLE: {
        StaticState* state = pm::DataOf<StaticState>(hwnd);
        if (!state) {
            return MRFROMP(nullptr);
        }
        HPOINTER previous = state->icon;
        state->icon = reinterpret_cast<HPOINTER>(PVOIDFROMMP(mp1));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMP(reinterpret_cast<void*>(previous));
    }
    case SM_QUERYHANDLE: {
        StaticState* state = pm::DataOf<StaticState>(hwnd);
        return MRFROMP(reinterpret_cast<void*>(state ? state->icon : NULLHANDLE));
    }
    case WM_SETWINDOWPARAMS:
    case WM_PRESPARAMCHANGED:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        break;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1DBLCLK:
        // Statics never take the focus.
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        return WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_CHAR, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace os2::dlg
