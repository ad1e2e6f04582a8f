// Help for the windows of both programs: one help instance per window, and the reporting of
// the help manager's errors. The library name is the program's own (HelpLibraryName).
#pragma once

#include <os2.h>

// Each program defines its help library's name.
extern const char* const HelpLibraryName;

HWND CreateHelpInstance(HAB hab);
void AssociateHelp(HWND window, HWND helpInstance);
void InitWindowHelp(HWND window);
void EndWindowHelp(HWND window);
void ReportHelpManagerError(ULONG msg, MPARAM mp1, MPARAM mp2);
