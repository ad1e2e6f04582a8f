// The installer's main window (dialog 300): the banner, the logo for the screen width and the
// four buttons from which the install and de-install flows start.
#pragma once

#include <os2.h>

MRESULT EXPENTRY InstallDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The one logo that suits a screen of that width (107, 108, 109), or 0 for none.
ULONG LogoForScreenWidth(LONG width);
