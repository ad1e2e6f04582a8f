// Modal dialogs. WinProcessDlg runs the thread's message loop until the dialog is dismissed:
// every message of the thread is still dispatched (charts behind a box keep scrolling), while
// the thread's other top-level windows are disabled so that input reaches only the dialog and
// the windows that no modality disables.
#include "pm/core/hooks.h"
#include "pm/dialogs/dlgstate.h"

#include <vector>

namespace os2::dlg {
namespace {

// Disables the enabled top-level windows of this thread other than the dialog, and enables
// them again when it ends. The owner is among them when it is a top-level window; an owner
// inside another window is disabled by itself. What belongs to the dialog (its system menu's
// pull-down) stays usable, and so does a help window: it is read while the dialog waits.
class ModalGuard {
  public:
    explicit ModalGuard(HWND hwndDlg) : dialog_(hwndDlg) {
        ULONG queue = WinQueryWindowULong(hwndDlg, QWL_HMQ);
        // The desktop's children, from the topmost: the dialog is one of them.
        HWND first = hwndDlg;
        for (HWND w = first; w; w = WinQueryWindow(w, QW_PREV)) {
            first = w;
        }
        for (HWND w = first; w; w = WinQueryWindow(w, QW_NEXT)) {
            if (w != hwndDlg && WinQueryWindowULong(w, QWL_HMQ) == queue && !OwnedByDialog(w) &&
                !os2::pm::IsModalityExempt(w)) {
                Disable(w);
            }
        }
        HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
        if (owner && owner != HWND_DESKTOP) {
            Disable(owner);
        }
        os2::pm::BeginModal(hwndDlg);
    }
    ~ModalGuard() {
        for (HWND w : disabled_) {
            if (WinIsWindow(NULLHANDLE, w)) {
                WinEnableWindow(w, TRUE);
            }
        }
        os2::pm::EndModal(dialog_);
    }
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;

  private:
    bool OwnedByDialog(HWND w) const {
        for (int depth = 0; w && depth < 64; ++depth) {
            w = WinQueryWindow(w, QW_OWNER);
            if (w == dialog_) {
                return true;
            }
        }
        return false;
    }

    void Disable(HWND w) {
        for (HWND done : disabled_) {
            if (done == w) {
                return;
            }
        }
        if (WinIsWindowEnabled(w)) {
            WinEnableWindow(w, FALSE);
            disabled_.push_back(w);
        }
    }

    HWND dialog_;
    std::vector<HWND> disabled_;
};

} // namespace
} // namespace os2::dlg

using namespace os2::dlg;

ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
    DialogState* state = FindDialog(hwndDlg);
    if (!state) {
        return DID_ERROR;
    }
    HAB hab = WinQueryAnchorBlock(hwndDlg);
    HMQ queue = static_cast<HMQ>(WinQueryWindowULong(hwndDlg, QWL_HMQ));
    ULONG result = DID_ERROR;
    {
        ModalGuard guard(hwndDlg);
        if (!state->dismissed) {
            if (!WinIsWindowVisible(hwndDlg)) {
                WinShowWindow(hwndDlg, TRUE);
            }
            WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
            QMSG qmsg;
            for (;;) {
                state = FindDialog(hwndDlg);
                if (!state || state->dismissed) {
                    break;
                }
                if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
                    // The program is ending: leave the quit for the loop outside.
                    WinPostQueueMsg(queue, WM_QUIT, qmsg.mp1, qmsg.mp2);
                    break;
                }
                WinDispatchMsg(hab, &qmsg);
            }
        }
        state = FindDialog(hwndDlg);
        if (state && state->dismissed) {
            result = state->result;
            state->dismissed = false; // the dialog may be run again
        }
    }
    return result;
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams) {
    HWND hwndDlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!hwndDlg) {
        return DID_ERROR;
    }
    ULONG result = WinProcessDlg(hwndDlg);
    WinDestroyWindow(hwndDlg);
    return result;
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG ulResult) {
    DialogState* state = FindDialog(hwndDlg);
    if (!state) {
        return FALSE;
    }
    state->result = ulResult;
    state->dismissed = true;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}
