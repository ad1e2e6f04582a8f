// Dialogs from templates: the frame with its controls, WM_INITDLG, the default dialog
// processing, and the calls that reach a dialog's controls by id.
//
// A dialog is a standard frame without a client; its controls are the frame's children. The
// template counts its coordinates in the area inside the border and below the title bar. The
// frame is subclassed with DialogWndProc, which hands every message to the program's dialog
// procedure; WinDefDlgProc passes on to the frame.
#include "pm/dialogs/dlgstate.h"

#include <cstring>

namespace os2::dlg {
namespace {

LONG PixelsX(LONG units) {
    return units * kPixelsPerUnitX;
}
LONG PixelsY(LONG units) {
    return units * kPixelsPerUnitY;
}

BOOL SetFont(HWND hwnd, PCSZ font) {
    if (!font || !*font) {
        return TRUE;
    }
    return WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1),
                           const_cast<char*>(font));
}

// The control that gets the focus when the dialog procedure leaves it to the system: the first
// visible, enabled tab stop, or else the first control that is not a static.
HWND FirstFocusControl(const DialogState& state) {
    HWND fallback = NULLHANDLE;
    for (HWND control : state.controls) {
        // The dialog itself may still be hidden: look at the control's own style.
        if (!(WinQueryWindowULong(control, QWL_STYLE) & WS_VISIBLE) ||
            !WinIsWindowEnabled(control)) {
            continue;
        }
        if (DialogCode(control) & DLGC_STATIC) {
            continue;
        }
        if (WinQueryWindowULong(control, QWL_STYLE) & WS_TABSTOP) {
            return control;
        }
        if (!fallback) {
            fallback = control;
        }
    }
    return fallback;
}

} // namespace

HWND CreateDialog(HWND parent, HWND owner, PFNWP dlgProc, const DLGTEMPLATE& tmpl,
                  PVOID createParams) {
    RegisterControlClasses();
    if (!parent) {
        parent = HWND_DESKTOP;
    }
    LONG x = PixelsX(tmpl.x), y = PixelsY(tmpl.y);
    // Without FS_SCREENALIGN a desktop dialog is placed relative to its owner.
    if (owner && parent == HWND_DESKTOP && !(tmpl.style & FS_SCREENALIGN)) {
        POINTL origin = {0, 0};
        if (WinMapWindowPoints(owner, HWND_DESKTOP, &origin, 1)) {
            x += origin.x;
            y += origin.y;
        }
    }
    FRAMECDATA frameData = {};
    frameData.cb = sizeof frameData;
    frameData.flCreateFlags = tmpl.frameFlags;
    if (tmpl.style & FS_DLGBORDER) {
        frameData.flCreateFlags |= FCF_DLGBORDER;
    }
    if (tmpl.style & FS_BORDER) {
        frameData.flCreateFlags |= FCF_BORDER;
    }
    if (tmpl.style & FS_SIZEBORDER) {
        frameData.flCreateFlags |= FCF_SIZEBORDER;
    }
    frameData.idResources = tmpl.id;
    ULONG frameStyle = (tmpl.style & ~WS_VISIBLE) | WS_CLIPCHILDREN;
    HWND frame = WinCreateWindow(parent, WC_FRAME, tmpl.title ? tmpl.title : "", frameStyle, x, y,
                                 PixelsX(tmpl.cx), PixelsY(tmpl.cy), owner, HWND_TOP, tmpl.id,
                                 &frameData, nullptr);
    if (!frame) {
        return NULLHANDLE;
    }
    // The template is the area inside the border and below the title bar: the frame grows
    // around it, so that no control lies beneath the frame's own parts.
    RECTL area = {0, 0, PixelsX(tmpl.cx), PixelsY(tmpl.cy)};
    WinCalcFrameRect(frame, &area, FALSE);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, area.xRight - area.xLeft, area.yTop - area.yBottom,
                    SWP_SIZE);
    const POINTL corner = {-area.xLeft, -area.yBottom}; // the template's (0, 0)
    SetFont(frame, tmpl.font);
    DialogState& state = AddDialog(frame);
    state.dlgProc = dlgProc;
    state.frameProc = WinSubclassWindow(frame, DialogWndProc);

    for (ULONG i = 0; i < tmpl.count; ++i) {
        const DLGITEM& item = tmpl.items[i];
        HWND control = WinCreateWindow(frame, item.kind, item.text ? item.text : "", item.style,
                                       corner.x + PixelsX(item.x), corner.y + PixelsY(item.y),
                                       PixelsX(item.cx), PixelsY(item.cy), frame, HWND_TOP, item.id,
                                       nullptr, nullptr);
        if (!control) {
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
        SetFont(control, item.font);
        // The record may have moved if a control made a dialog of its own.
        FindDialog(frame)->controls.push_back(control);
    }

    // Statics lie beneath the other controls, so a text or bitmap that overlaps a button or a
    // check box never hides it. The frame's own controls stay above them all.
    const std::vector<HWND>& controls = FindDialog(frame)->controls;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if (DialogCode(*it) & DLGC_STATIC) {
            WinSetWindowPos(*it, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
        }
    }

    HWND focus = FirstFocusControl(*FindDialog(frame));
    BOOL focusSet = LONGFROMMR(WinSendMsg(frame, WM_INITDLG, MPFROMHWND(focus), createParams));
    DialogState* after = FindDialog(frame);
    if (!after || !WinIsWindow(NULLHANDLE, frame)) {
        return NULLHANDLE;
    }
    if (!focusSet && focus && WinIsWindow(NULLHANDLE, focus)) {
        after->pendingFocus = focus;
    }
    if (tmpl.style & WS_VISIBLE) {
        WinShowWindow(frame, TRUE);
        WinSetActiveWindow(HWND_DESKTOP, frame);
    }
    if (WinIsWindowVisible(frame) && after->pendingFocus) {
        FocusControl(frame, after->pendingFocus);
        after->pendingFocus = NULLHANDLE;
    }
    ReportShown(frame);
    return frame;
}

MRESULT EXPENTRY DialogWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* state = FindDialog(hwnd);
    if (!state) {
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    PFNWP dlgProc = state->dlgProc ? state->dlgProc : WinDefDlgProc;
    if (msg == WM_DESTROY) {
        MRESULT result = dlgProc(hwnd, msg, mp1, mp2);
        RemoveDialog(hwnd);
        return result;
    }
    if (msg == WM_SHOW && SHORT1FROMMP(mp1)) {
        MRESULT result = dlgProc(hwnd, msg, mp1, mp2);
        if (DialogState* shown = FindDialog(hwnd); shown && shown->pendingFocus) {
            HWND focus = shown->pendingFocus;
            shown->pendingFocus = NULLHANDLE;
            if (WinIsWindow(NULLHANDLE, focus)) {
                FocusControl(hwnd, focus);
            }
        }
        ReportShown(hwnd);
        return result;
    }
    return dlgProc(hwnd, msg, mp1, mp2);
}

} // namespace os2::dlg

using namespace os2::dlg;

HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                           const DLGTEMPLATE* pdlgt, PVOID pCreateParams) {
    if (!pdlgt) {
        return NULLHANDLE;
    }
    return CreateDialog(hwndParent, hwndOwner, pfnDlgProc, *pdlgt, pCreateParams);
}

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams) {
    const auto* tmpl = static_cast<const DLGTEMPLATE*>(WinQueryResource(hmod, RT_DIALOG, idDlg));
    return WinCreateDlg(hwndParent, hwndOwner, pfnDlgProc, tmpl, pCreateParams);
}

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* state = FindDialog(hwndDlg);
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return MRFROMLONG(0);
    case WM_CLOSE:
        WinDismissDlg(hwndDlg, DID_CANCEL);
        return MRFROMLONG(0);
    case WM_CHAR:
        if (ProcessDialogKey(hwndDlg, mp1, mp2)) {
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_QUERYDLGCODE:
        return MRFROMLONG(0);
    }
    if (state && state->frameProc) {
        return state->frameProc(hwndDlg, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}
