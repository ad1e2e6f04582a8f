#pragma once

#include <os2.h>

// Opens a new modeless about window; it closes itself two seconds later.
HWND OpenAboutWindow(void);
MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
