// The about window: product title, information lines and the logo that fits the screen, in the
// top-right corner of the screen, closing itself two seconds after it opens.
//
// The close timer's identifier is one for the whole program: when two about windows are open,
// the first timer message that matches closes its window and clears the identifier, and the
// other window then stays until it is closed by hand.
#include "about.h"

#include "chartres.h"
#include "help.h"

namespace {

ULONG CloseTimerId = 0; // 0 while no close timer is pending

// Keeps the logo control that fits the screen width and destroys the others.
void KeepLogoForScreen(HWND hwnd, LONG cxScreen) {
    ULONG keep = 0;
    if (cxScreen >= 1024)
        keep = IDB_LOGO_LARGE;
    else if (cxScreen >= 800)
        keep = IDB_LOGO_MEDIUM;
    else if (cxScreen >= 640)
        keep = IDB_LOGO_SMALL;
    static const ULONG logos[] = {IDB_LOGO_LARGE, IDB_LOGO_MEDIUM, IDB_LOGO_SMALL};
    for (ULONG id : logos)
        if (id != keep)
            WinDestroyWindow(WinWindowFromID(hwnd, id));
}

void StopCloseTimer(HWND hwnd) {
    if (CloseTimerId != 0)
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, CloseTimerId);
}

} // namespace

HWND OpenAboutWindow(void) {
    ChartResourcesLinked();
    return WinLoadDlg(HWND_DESKTOP, NULLHANDLE, AboutDlgProc, NULLHANDLE, IDD_ABOUT, nullptr);
}

MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        KeepLogoForScreen(hwnd, cxScreen);

        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        WinSetWindowPos(hwnd, NULLHANDLE, cxScreen - swp.cx, cyScreen - swp.cy, 0, 0, SWP_MOVE);

        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDB_ABOUT_OK));
        WinShowWindow(hwnd, TRUE);
        CloseTimerId =
            WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_ABOUT_CLOSE_TIMER, ABOUT_CLOSE_MSECS);
        InitWindowHelp(hwnd);
        return (MRESULT)TRUE;
    }

    case WM_COMMAND:
        // Escape arrives as a command too, and is not meant to close the window.
        if (SHORT1FROMMP(mp1) == IDB_ABOUT_OK)
            WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        return (MRESULT)TRUE;

    case WM_TIMER:
        if (CloseTimerId != 0 && SHORT1FROMMP(mp1) == CloseTimerId) {
            CloseTimerId = 0;
            WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        }
        break;

    case WM_CLOSE:
        WinDestroyWindow(hwnd);
        return (MRESULT)0;

    case WM_DESTROY:
        EndWindowHelp(hwnd);
        StopCloseTimer(hwnd);
        break;

    case HM_ERROR: {
        ULONG code = ULONGFROMMP(mp1);
        if (code == HMERR_HELPTABLE_UNDEFINE || code == HMERR_INVALID_PARAMETER) {
            WinSendMsg(WinQueryHelpInstance(hwnd), HM_DISPLAY_HELP,
                       MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROMSHORT(HM_RESOURCEID));
            // Someone is reading help about this window: it no longer closes by itself. The
            // identifier stays, so no other about window starts matching it.
            StopCloseTimer(hwnd);
        } else {
            ReportHelpManagerError(msg, mp1, mp2);
        }
        break;
    }

    case HM_EXT_HELP_UNDEFINED:
        ReportHelpManagerError(msg, mp1, mp2);
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
