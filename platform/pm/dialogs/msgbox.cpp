// WinMessageBox: a modal dialog of the layer with an icon, the text word-wrapped to a width that
// suits it, and a row of buttons. The box is laid out in pels once its text static can measure
// the text, so the wrapping it measures is the wrapping it draws.
#include "pm/core/hooks.h"
#include "pm/dialogs/dlgstate.h"
#include "pm/dialogs/msgicons.h"
#include "pm/dialogs/paint.h"

#include <algorithm>
#include <string>
#include <vector>

namespace os2::dlg {
namespace {

constexpr USHORT kIconId = 0xFF01;
constexpr USHORT kTextId = 0xFF02;

constexpr LONG kMargin = 12;
constexpr LONG kIconSize = 32;
constexpr LONG kIconGap = 12;
constexpr LONG kButtonHeight = 28;
constexpr LONG kButtonMinWidth = 80;
constexpr LONG kButtonGap = 10;
constexpr LONG kMaxTextWidth = 360;

struct Button {
    ULONG id;
    PCSZ label;
};

std::vector<Button> ButtonsOf(ULONG style) {
    std::vector<Button> buttons;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL:
        buttons = {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
        break;
    case MB_YESNO:
        buttons = {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
        break;
    case MB_CANCEL:
        buttons = {{MBID_CANCEL, "Cancel"}};
        break;
    case MB_ENTER:
        buttons = {{MBID_ENTER, "~Enter"}};
        break;
    case MB_ENTERCANCEL:
        buttons = {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
        break;
    default:
        buttons = {{MBID_OK, "OK"}};
        break;
    }
    if (style & MB_HELP) {
        buttons.push_back({MBID_HELP, "Help"});
    }
    return buttons;
}

struct BoxData {
    std::string text;
    ULONG style;
    std::vector<Button> buttons;
};

bool HasButton(const BoxData& box, ULONG id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(),
                       [id](const Button& b) { return b.id == id; });
}

void Layout(HWND hwnd, BoxData& box) {
    HWND text = WinWindowFromID(hwnd, kTextId);
    HWND icon = WinWindowFromID(hwnd, kIconId);
    HPS hps = WinGetPS(text);

    // The text is as wide as its longest line, up to a limit past which it wraps.
    LONG natural = 0;
    size_t start = 0;
    while (start <= box.text.size()) {
        size_t end = box.text.find('\n', start);
        std::string line = box.text.substr(start, end == std::string::npos ? end : end - start);
        natural = std::max(natural, TextExtent(hps, line, 0).cx);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    LONG textWidth = std::clamp<LONG>(natural + 2, 16, kMaxTextWidth);
    RECTL measure = {0, 0, textWidth, 0x7FFF};
    LONG textHeight = DrawTextLines(hps, box.text, measure, 0, 0, DT_WORDBREAK | DT_QUERYEXTENT);
    textHeight = std::max<LONG>(textHeight, TextExtent(hps, "X", 0).cy);

    std::vector<LONG> widths;
    LONG rowWidth = 0;
    for (const Button& button : box.buttons) {
        LONG w = std::max(kButtonMinWidth, TextExtent(hps, button.label, DT_MNEMONIC).cx + 24);
        widths.push_back(w);
        rowWidth += w + (rowWidth ? kButtonGap : 0);
    }
    std::string title = WindowText(hwnd);
    LONG titleHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    LONG titleWidth = TextExtent(hps, title, 0).cx + 2 * titleHeight + 16;
    WinReleasePS(hps);

    LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    LONG borderY = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
    bool withIcon = icon != NULLHANDLE;
    LONG contentWidth = (withIcon ? kIconSize + kIconGap : 0) + textWidth;
    LONG inner = std::max({contentWidth, rowWidth, titleWidth});
    LONG contentHeight = std::max(textHeight, withIcon ? kIconSize : 0);
    LONG cx = 2 * border + 2 * kMargin + inner;
    LONG cy = 2 * borderY + titleHeight + 3 * kMargin + kButtonHeight + contentHeight;

    LONG y = borderY + kMargin;
    LONG x = border + kMargin + (inner - rowWidth) / 2;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        HWND button = WinWindowFromID(hwnd, box.buttons[i].id);
        WinSetWindowPos(button, NULLHANDLE, x, y, widths[i], kButtonHeight, SWP_MOVE | SWP_SIZE);
        x += widths[i] + kButtonGap;
    }
    LONG contentY = y + kButtonHeight + kMargin;
    LONG contentX = border + kMargin + (inner - contentWidth) / 2;
    if (withIcon) {
        WinSetWindowPos(icon, NULLHANDLE, contentX, contentY + contentHeight - kIconSize, kIconSize,
                        kIconSize, SWP_MOVE | SWP_SIZE);
        contentX += kIconSize + kIconGap;
    }
    WinSetWindowPos(text, NULLHANDLE, contentX, contentY + contentHeight - textHeight, textWidth,
                    textHeight, SWP_MOVE | SWP_SIZE);

    // In the middle of the monitor of the window it belongs to, else of the active one's.
    HWND near = WinQueryWindow(hwnd, QW_OWNER);
    RECTL m = os2::pm::MonitorOfWindow(near ? near : WinQueryActiveWindow(HWND_DESKTOP));
    WinSetWindowPos(hwnd, NULLHANDLE, m.xLeft + std::max<LONG>(0, (m.xRight - m.xLeft - cx) / 2),
                    m.yBottom + std::max<LONG>(0, (m.yTop - m.yBottom - cy) / 2), cx, cy,
                    SWP_MOVE | SWP_SIZE);
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* state = FindDialog(hwnd);
    switch (msg) {
    case WM_INITDLG: {
        auto* box = static_cast<BoxData*>(PVOIDFROMMP(mp2));
        WinSetWindowPtr(hwnd, QWL_USER, box);
        state->messageBox = true;
        state->messageBoxStyle = box->style;
        state->messageBoxText = box->text;
        if (HWND icon = WinWindowFromID(hwnd, kIconId)) {
            WinSendMsg(icon, SM_SETHANDLE,
                       MPFROMP(reinterpret_cast<void*>(MessageBoxIcon(box->style))), MPVOID);
        }
        Layout(hwnd, *box);
        // Only a moveable box follows its title bar: the others take no input there.
        if (!(box->style & MB_MOVEABLE)) {
            WinEnableWindow(WinWindowFromID(hwnd, FID_TITLEBAR), FALSE);
        }
        size_t defIndex = ((box->style & MB_DEFBUTTONMASK) == MB_DEFBUTTON3)   ? 2
                          : ((box->style & MB_DEFBUTTONMASK) == MB_DEFBUTTON2) ? 1
                                                                               : 0;
        defIndex = std::min(defIndex, box->buttons.size() - 1);
        HWND def = WinWindowFromID(hwnd, box->buttons[defIndex].id);
        WinSendMsg(def, BM_SETDEFAULT, MPFROMLONG(TRUE), MPVOID);
        state->pendingFocus = def;
        return MRFROMLONG(TRUE);
    }
    case WM_COMMAND: {
        auto* box = static_cast<BoxData*>(WinQueryWindowPtr(hwnd, QWL_USER));
        ULONG id = SHORT1FROMMP(mp1);
        // Esc arrives as the cancel command; without a Cancel button it does nothing.
        if (box && HasButton(*box, id) && id != MBID_HELP) {
            WinDismissDlg(hwnd, id);
        }
        return MRFROMLONG(0);
    }
    case WM_CLOSE: {
        auto* box = static_cast<BoxData*>(WinQueryWindowPtr(hwnd, QWL_USER));
        if (box && HasButton(*box, MBID_CANCEL)) {
            WinDismissDlg(hwnd, MBID_CANCEL);
        } else if (box && box->buttons.size() == 1) {
            WinDismissDlg(hwnd, box->buttons[0].id);
        }
        return MRFROMLONG(0);
    }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace
} // namespace os2::dlg

using namespace os2::dlg;

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszTitle,
                             ULONG idWindow, ULONG flStyle) {
    BoxData box;
    box.text = pszText ? pszText : "";
    box.style = flStyle;
    box.buttons = ButtonsOf(flStyle);

    std::vector<DLGITEM> items;
    if (MessageBoxIcon(flStyle)) {
        items.push_back({kIconId, WC_STATIC, 0, 0, 16, 16, "", SS_ICON | WS_VISIBLE, nullptr});
    }
    items.push_back({kTextId, WC_STATIC, 0, 0, 16, 8, box.text.c_str(),
                     SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_VISIBLE | WS_GROUP, nullptr});
    bool first = true;
    for (const Button& button : box.buttons) {
        ULONG style = BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0);
        if (button.id == MBID_HELP) {
            style |= BS_HELP | BS_NOPOINTERFOCUS;
        }
        items.push_back({static_cast<USHORT>(button.id), WC_BUTTON, 0, 0, 40, 14, button.label,
                         style, nullptr});
        first = false;
    }
    DLGTEMPLATE tmpl = {};
    tmpl.id = static_cast<USHORT>(idWindow);
    tmpl.title = pszTitle ? pszTitle : "Error";
    tmpl.cx = 100;
    tmpl.cy = 50;
    tmpl.style = FS_DLGBORDER | FS_SCREENALIGN | WS_SAVEBITS | WS_CLIPSIBLINGS;
    tmpl.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
    tmpl.items = items.data();
    tmpl.count = static_cast<ULONG>(items.size());

    HWND hwnd = CreateDialog(hwndParent, hwndOwner, MessageBoxProc, tmpl, &box);
    if (!hwnd) {
        return MBID_ERROR;
    }
    ULONG result = WinProcessDlg(hwnd);
    WinDestroyWindow(hwnd);
    return result == DID_ERROR ? MBID_ERROR : result;
}
