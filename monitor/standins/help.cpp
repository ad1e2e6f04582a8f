// Stand-in while the help module is not part of the build: windows have no help.
#include "../../common/help/help.h"

HWND CreateHelpInstance(HAB) {
    return NULLHANDLE;
}
void AssociateHelp(HWND, HWND) {}
void InitWindowHelp(HWND) {}
void EndWindowHelp(HWND) {}
void ReportHelpManagerError(ULONG, MPARAM, MPARAM) {}
