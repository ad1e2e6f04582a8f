// The question box (dialog 200): every question and result the installer puts before the
// user. A constant QuerySpec gives the title, the text and the two button labels; the box
// sizes itself to its text, sits in the lower-right corner of the screen and answers which
// button was pressed.
#pragma once

#include <os2.h>

typedef struct _QUERYSPEC {
    PCSZ button1; // label of button 201; null or "" hides it
    PCSZ button2; // label of button 203; same rule
    ULONG helpPanel;
    PCSZ title;
    PCSZ text;
} QuerySpec;

// The help panel of the question box that is open, 0 while none is.
extern ULONG CurrentHelpPanel;

// Runs the box modally, owned by `owner`. 201 for the first button, 203 for the second;
// anything else means the box did not open (or a box without buttons was cancelled).
ULONG ShowQuery(HWND owner, const QuerySpec* query);

MRESULT EXPENTRY QueryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The boxes, one entry point each.
ULONG QueryWhereToInstall(HWND owner);
ULONG QuerySuccessfulInstall(HWND owner);
ULONG QueryLockedFiles(HWND owner);
ULONG QueryWhenToShutdown(HWND owner);
ULONG QueryManualInstall(HWND owner);
ULONG QueryInstallFailed(HWND owner);
ULONG QueryWrongVersion(HWND owner);
ULONG QueryManualBoot(HWND owner);
ULONG QueryRestoreConfigSys(HWND owner);
ULONG QueryDeinstallIntro(HWND owner);
ULONG QuerySuccessfulDeinstall(HWND owner);
