// The settings dialog: one check box per entry of MonitorWindowTable. Switching a box starts or
// stops its entry at once and writes its switch; the last box that is on cannot be switched
// off. The dialog keeps nothing of its own: the table and the boxes are all its state.
#include "settings.h"

#include "chartres.h"
#include "help.h"
#include "windowtable.h"

namespace {

const MonitorWindowEntry* EntryOfControl(USHORT id) {
    for (ULONG i = 0; i < MonitorWindowCount; ++i)
        if (MonitorWindowTable[i].id == id)
            return &MonitorWindowTable[i];
    return nullptr;
}

ULONG CountBoxesOn(HWND hwnd) {
    ULONG on = 0;
    for (ULONG i = 0; i < MonitorWindowCount; ++i)
        if (LOUSHORT(WinQueryButtonCheckstate(hwnd, MonitorWindowTable[i].id)) != 0)
            ++on;
    return on;
}

void SwitchEntry(HWND hwnd, HWND box, const MonitorWindowEntry* entry) {
    if (CountBoxesOn(hwnd) == 0) {
        WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
        WinMessageBox(HWND_DESKTOP, hwnd, "Tavrelon *Requires* At Least One Window",
                      "Tavrelon Settings", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE | MB_APPLMODAL);
        return;
    }
    HAB hab = WinQueryAnchorBlock(hwnd);
    if (LOUSHORT(WinQueryButtonCheckstate(hwnd, entry->id)) != 0) {
        if (entry->start(hab, *entry))
            WriteWindowSwitch(entry->profileKey, TRUE);
        else
            WinMessageBox(HWND_DESKTOP, hwnd, "Failed To Start Monitor Window",
                          "Tavrelon Start Failure", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    } else {
        entry->stop(hab, *entry);
        WriteWindowSwitch(entry->profileKey, FALSE);
    }
}

} // namespace

HWND OpenSettingsDialog(void) {
    ChartResourcesLinked();
    return WinLoadDlg(HWND_DESKTOP, NULLHANDLE, SettingsDlgProc, NULLHANDLE, IDD_SETTINGS, nullptr);
}

MRESULT EXPENTRY SettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        // Three quarters of the way across the room the dialog leaves free, centred vertically.
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        WinSetWindowPos(hwnd, NULLHANDLE, ((cxScreen - swp.cx) / 4) * 3, (cyScreen - swp.cy) / 2, 0,
                        0, SWP_MOVE);

        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDB_DISMISS));
        WinShowWindow(hwnd, TRUE);
        for (ULONG i = 0; i < MonitorWindowCount; ++i)
            (void)WinCheckButton(hwnd, MonitorWindowTable[i].id,
                                 LOUSHORT(ReadWindowSwitch(MonitorWindowTable[i].profileKey,
                                                           MonitorWindowTable[i].missingSwitch)));
        InitWindowHelp(hwnd);
        return (MRESULT)TRUE;
    }

    case WM_CONTROL: {
        const MonitorWindowEntry* entry = EntryOfControl(SHORT1FROMMP(mp1));
        if (entry)
            SwitchEntry(hwnd, HWNDFROMMP(mp2), entry);
        return (MRESULT)TRUE;
    }

    case WM_COMMAND:
        // Escape arrives as a command too, and is not meant to close the dialog.
        if (SHORT1FROMMP(mp1) == IDB_DISMISS)
            WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        return (MRESULT)TRUE;

    case WM_CLOSE:
        WinDestroyWindow(hwnd);
        return (MRESULT)0;

    case WM_DESTROY:
        EndWindowHelp(hwnd);
        break;

    case HM_ERROR: {
        ULONG code = ULONGFROMMP(mp1);
        if (code == HMERR_HELPTABLE_UNDEFINE || code == HMERR_INVALID_PARAMETER)
            WinSendMsg(WinQueryHelpInstance(hwnd), HM_DISPLAY_HELP,
                       MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROMSHORT(HM_RESOURCEID));
        else
            ReportHelpManagerError(msg, mp1, mp2);
        break;
    }

    case HM_EXT_HELP_UNDEFINED:
        ReportHelpManagerError(msg, mp1, mp2);
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
