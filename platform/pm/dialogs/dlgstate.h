// The dialog manager's own records: one per dialog window (its procedure, the frame procedure
// it replaced, its controls in template order, the modal result) and the helpers that controls
// and dialogs share. A record is the data of its dialog's window and goes with it.
#pragma once

#include "pm/core/hooks.h"

#include <os2.h>

#include <string>
#include <vector>

namespace os2::dlg {

// A dialog unit is a quarter of the system font's character box across and an eighth of it up;
// the layer's system font has the 8 x 16 box that dialog layouts are made for.
inline constexpr LONG kPixelsPerUnitX = 2;
inline constexpr LONG kPixelsPerUnitY = 2;

struct DialogState : pm::WindowData {
    PFNWP dlgProc = nullptr;
    PFNWP frameProc = nullptr;
    std::vector<HWND> controls; // template order, which is tab order
    ULONG result = DID_ERROR;
    bool dismissed = false;
    bool shownReported = false;
    bool messageBox = false;
    ULONG messageBoxStyle = 0;
    std::string messageBoxText;
    HWND pendingFocus = NULLHANDLE; // focus to give when a hidden dialog is first shown
};

DialogState* FindDialog(HWND hwnd);
DialogState& AddDialog(HWND hwnd);
void RemoveDialog(HWND hwnd);

// The procedure that dialog frames are subclassed with.
MRESULT EXPENTRY DialogWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Registers WC_BUTTON and WC_STATIC once per process.
void RegisterControlClasses();
MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Creates a dialog from a template; the shared path of WinLoadDlg, WinCreateDlg and message
// boxes.
HWND CreateDialog(HWND parent, HWND owner, PFNWP dlgProc, const DLGTEMPLATE& tmpl,
                  PVOID createParams);

// Keyboard handling of dialogs: Tab, Shift+Tab, arrows, Enter, Esc, F1 and mnemonics. TRUE when
// the key was used.
BOOL ProcessDialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2);

// Moves the focus to `hwnd` from the keyboard or a mnemonic (a button becomes the Enter target).
void FocusControl(HWND hwndDlg, HWND hwnd);

// Tells the observer about a dialog that became visible, once.
void ReportShown(HWND hwndDlg);

// The window text as a string.
std::string WindowText(HWND hwnd);
// The character after the first single '~', lower-cased; 0 when there is none.
char MnemonicOf(const std::string& text);

// WM_QUERYDLGCODE of a window, 0 for windows that are not controls of ours.
ULONG DialogCode(HWND hwnd);

} // namespace os2::dlg
