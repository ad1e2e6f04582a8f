// Stand-in while the about window is not part of the build: no window opens.
#include "../shell/about.h"

HWND OpenAboutWindow(void) {
    return NULLHANDLE;
}
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
