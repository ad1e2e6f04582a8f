// Stand-in while the settings dialog is not part of the build: no dialog opens.
#include "../shell/settings.h"

HWND OpenSettingsDialog(void) {
    return NULLHANDLE;
}
MRESULT EXPENTRY SettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
