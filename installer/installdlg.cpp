// The installer's main window procedure (see installdlg.h).
#include "installdlg.h"

#include "help.h"
#include "insres.h"
#include "install.h"
#include "query.h"

const char* const HelpLibraryName = "tavinst.hlp";

ULONG LogoForScreenWidth(LONG width) {
    if (width >= 1024)
        return IDB_LOGO_LARGE;
    if (width >= 800)
        return IDB_LOGO_MEDIUM;
    if (width >= 640)
        return IDB_LOGO_SMALL;
    return 0;
}

namespace {

void InitInstallWindow(HWND hwnd) {
    LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    ULONG kept = LogoForScreenWidth(screenWidth);
    for (ULONG logo : {IDB_LOGO_LARGE, IDB_LOGO_MEDIUM, IDB_LOGO_SMALL})
        if (logo != kept)
            WinDestroyWindow(WinWindowFromID(hwnd, logo));

    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    WinSetWindowPos(hwnd, NULLHANDLE, screenWidth - (rect.xRight - rect.xLeft),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (rect.yTop - rect.yBottom), 0, 0,
                    SWP_MOVE);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDB_INSTALL));
    WinShowWindow(hwnd, TRUE);
    InitWindowHelp(hwnd);
    // Help shows as soon as the installer starts, as if Help had been pressed.
    WinPostMsg(WinWindowFromID(hwnd, IDB_HELP), BM_CLICK, MPVOID, MPVOID);
}

// The help manager has no table for the installer's windows; the panel is picked here.
void RouteHelpError(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    ULONG code = LONGFROMMP(mp1);
    if (code == HMERR_HELPTABLE_UNDEFINE || code == HMERR_INVALID_PARAMETER) {
        ULONG panel = CurrentHelpPanel ? CurrentHelpPanel : IDH_INSTALL_MAIN;
        HWND help = WinQueryHelpInstance(hwnd);
        if (help != NULLHANDLE)
            WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    } else {
        ReportHelpManagerError(HM_ERROR, mp1, mp2);
    }
}

} // namespace

MRESULT EXPENTRY InstallDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        InitInstallWindow(hwnd);
        return MRFROMLONG(TRUE);

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDB_INSTALL:
            InstallFlow(hwnd);
            break;
        case IDB_DEINSTALL:
            DeinstallFlow(hwnd);
            break;
        case IDB_EXIT:
            WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
            break;
        }
        return MRFROMLONG(TRUE);

    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return MRFROMLONG(0);

    case WM_DESTROY:
        EndWindowHelp(hwnd);
        break;

    case HM_ERROR:
        RouteHelpError(hwnd, mp1, mp2);
        break;

    case HM_EXT_HELP_UNDEFINED:
        ReportHelpManagerError(msg, mp1, mp2);
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
