// The keyboard of dialogs: Tab and Shift+Tab over the tab stops, the arrows within a group,
// Enter for the focused or default push button, Esc as the cancel command, F1 as a help
// request, and '~' mnemonics. Controls pass the keys they do not use to their dialog.
#include "pm/dialogs/dlgstate.h"

#include <cctype>

namespace os2::dlg {
namespace {

bool Focusable(HWND control) {
    return WinIsWindow(NULLHANDLE, control) && WinIsWindowVisible(control) &&
           WinIsWindowEnabled(control) && !(DialogCode(control) & DLGC_STATIC);
}

ULONG StyleOf(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

// Index of the control that holds the focus (or contains it), or -1.
int FocusIndex(const DialogState& state) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    for (size_t i = 0; i < state.controls.size(); ++i) {
        if (state.controls[i] == focus || (focus && WinIsChild(focus, state.controls[i]))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MoveTab(HWND hwndDlg, const DialogState& state, int direction) {
    int n = static_cast<int>(state.controls.size());
    if (n == 0) {
        return;
    }
    int start = FocusIndex(state);
    int i = start < 0 ? (direction > 0 ? -1 : n) : start;
    for (int step = 0; step < n; ++step) {
        i = (i + direction + n) % n;
        HWND control = state.controls[i];
        if (Focusable(control) && (StyleOf(control) & WS_TABSTOP)) {
            FocusControl(hwndDlg, control);
            return;
        }
    }
}

// A group runs from a WS_GROUP control up to the next one; the arrows cycle inside it.
void MoveInGroup(HWND hwndDlg, const DialogState& state, int direction) {
    int n = static_cast<int>(state.controls.size());
    int current = FocusIndex(state);
    if (current < 0) {
        return;
    }
    int first = current;
    while (first > 0 && !(StyleOf(state.controls[first]) & WS_GROUP)) {
        --first;
    }
    int last = current;
    while (last + 1 < n && !(StyleOf(state.controls[last + 1]) & WS_GROUP)) {
        ++last;
    }
    int size = last - first + 1;
    int i = current;
    for (int step = 0; step < size; ++step) {
        i = first + ((i - first + direction) % size + size) % size;
        if (Focusable(state.controls[i])) {
            FocusControl(hwndDlg, state.controls[i]);
            return;
        }
    }
}

// Enter: the push button that has the focus, else the default push button.
void PressEnterButton(const DialogState& state) {
    int current = FocusIndex(state);
    if (current >= 0 && (DialogCode(state.controls[current]) & DLGC_PUSHBUTTON)) {
        WinSendMsg(state.controls[current], BM_CLICK, MPFROMLONG(FALSE), MPVOID);
        return;
    }
    for (HWND control : state.controls) {
        if (Focusable(control) && (DialogCode(control) & DLGC_DEFAULT)) {
            WinSendMsg(control, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
            return;
        }
    }
}

bool AnswerMnemonic(HWND hwndDlg, const DialogState& state, char ch) {
    int n = static_cast<int>(state.controls.size());
    for (int i = 0; i < n; ++i) {
        HWND control = state.controls[i];
        if (!WinIsWindow(NULLHANDLE, control) || !WinIsWindowVisible(control) ||
            !LONGFROMMR(WinSendMsg(control, WM_MATCHMNEMONIC, MPFROMCHAR(ch), MPVOID))) {
            continue;
        }
        if (!WinIsWindowEnabled(control)) {
            return true;
        }
        ULONG code = DialogCode(control);
        if (code & DLGC_STATIC) {
            // A label's mnemonic moves on to the control after it.
            for (int j = i + 1; j < n; ++j) {
                if (Focusable(state.controls[j])) {
                    FocusControl(hwndDlg, state.controls[j]);
                    break;
                }
            }
            return true;
        }
        FocusControl(hwndDlg, control);
        if (code & DLGC_BUTTON) {
            WinSendMsg(control, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
        }
        return true;
    }
    return false;
}

} // namespace

void FocusControl(HWND, HWND hwnd) {
    WinSetFocus(HWND_DESKTOP, hwnd);
}

BOOL ProcessDialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2) {
    DialogState* state = FindDialog(hwndDlg);
    if (!state) {
        return FALSE;
    }
    USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) {
        return FALSE;
    }
    USHORT ch = SHORT1FROMMP(mp2);
    USHORT vk = SHORT2FROMMP(mp2);
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_TAB:
            MoveTab(hwndDlg, *state, (flags & KC_SHIFT) ? -1 : 1);
            return TRUE;
        case VK_BACKTAB:
            MoveTab(hwndDlg, *state, -1);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
            MoveInGroup(hwndDlg, *state, -1);
            return TRUE;
        case VK_RIGHT:
        case VK_DOWN:
            MoveInGroup(hwndDlg, *state, 1);
            return TRUE;
        case VK_NEWLINE:
        case VK_ENTER:
            PressEnterButton(*state);
            return TRUE;
        case VK_ESC:
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return TRUE;
        case VK_F1:
            WinPostMsg(hwndDlg, WM_HELP, MPFROMSHORT(WinQueryWindowUShort(hwndDlg, QWS_ID)),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return TRUE;
        default:
            break;
        }
    }
    if ((flags & KC_CHAR) && !(flags & KC_CTRL) && ch > ' ' && ch < 0x80) {
        return AnswerMnemonic(hwndDlg, *state,
                              static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return FALSE;
}

} // namespace os2::dlg
