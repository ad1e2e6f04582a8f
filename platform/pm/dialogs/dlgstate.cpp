// The dialog records, the control classes and the observer of shown dialogs.
#include "pm/dialogs/dlgstate.h"
#include "pm/dialogs/dlghooks.h"
#include "pm/dialogs/dlglog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace os2::dlg {
namespace {

std::mutex observerLock;
DialogObserver observer;

std::string KindOf(HWND hwnd) {
    char name[64] = {};
    WinQueryClassName(hwnd, sizeof name, name);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (std::strcmp(name, WC_BUTTON) == 0) {
        ULONG kind = style & BS_PRIMARYSTYLES;
        return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ? "checkbox" : "button";
    }
    if (std::strcmp(name, WC_STATIC) == 0) {
        return "static";
    }
    return name;
}

} // namespace

DialogState* FindDialog(HWND hwnd) {
    return pm::DataOf<DialogState>(hwnd);
}

DialogState& AddDialog(HWND hwnd) {
    return *pm::MakeData<DialogState>(hwnd); // the caller has just made the window
}

void RemoveDialog(HWND hwnd) {
    pm::SetData(hwnd, nullptr);
}

void RegisterControlClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        WinRegisterClass(NULLHANDLE, WC_BUTTON, ButtonWndProc, CS_PUBLIC, sizeof(void*));
        WinRegisterClass(NULLHANDLE, WC_STATIC, StaticWndProc, CS_PUBLIC, sizeof(void*));
    });
}

std::string WindowText(HWND hwnd) {
    LONG length = WinQueryWindowTextLength(hwnd);
    std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
    text.resize(static_cast<size_t>(std::max<LONG>(got, 0)));
    return text;
}

char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '~') {
            if (text[i + 1] == '~') {
                ++i; // a literal tilde
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

ULONG DialogCode(HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, MPVOID, MPVOID));
}

ShownDialog DescribeDialog(HWND hwndDlg) {
    ShownDialog shown;
    DialogState* state = FindDialog(hwndDlg);
    if (!state) {
        return shown;
    }
    shown.hwnd = hwndDlg;
    shown.owner = WinQueryWindow(hwndDlg, QW_OWNER);
    shown.parent = WinQueryWindow(hwndDlg, QW_PARENT);
    shown.id = WinQueryWindowUShort(hwndDlg, QWS_ID);
    shown.title = WindowText(hwndDlg);
    shown.messageBox = state->messageBox;
    shown.style =
        state->messageBox ? state->messageBoxStyle : WinQueryWindowULong(hwndDlg, QWL_STYLE);
    std::string statics;
    for (HWND control : state->controls) {
        if (!WinIsWindow(NULLHANDLE, control)) {
            continue;
        }
        ShownControl c;
        c.hwnd = control;
        c.id = WinQueryWindowUShort(control, QWS_ID);
        c.kind = KindOf(control);
        c.text = WindowText(control);
        c.style = WinQueryWindowULong(control, QWL_STYLE);
        if (c.kind == "static" && (c.style & SS_KINDMASK) == SS_TEXT && !c.text.empty()) {
            statics += (statics.empty() ? "" : "\n") + c.text;
        }
        shown.controls.push_back(std::move(c));
    }
    shown.text = state->messageBox ? state->messageBoxText : statics;
    return shown;
}

void ReportShown(HWND hwndDlg) {
    DialogState* state = FindDialog(hwndDlg);
    if (!state || state->shownReported || !WinIsWindowVisible(hwndDlg)) {
        return;
    }
    state->shownReported = true;
    DialogObserver current;
    {
        std::lock_guard guard(observerLock);
        current = observer;
    }
    ShownDialog shown = DescribeDialog(hwndDlg);
    LogShown(shown);
    if (current) {
        current(shown);
    }
}

void SetDialogObserver(DialogObserver newObserver) {
    std::lock_guard guard(observerLock);
    observer = std::move(newObserver);
}

} // namespace os2::dlg
