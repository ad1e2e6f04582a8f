#pragma once

#include <os2.h>

// Opens a new modeless settings dialog.
HWND OpenSettingsDialog(void);
MRESULT EXPENTRY SettingsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
