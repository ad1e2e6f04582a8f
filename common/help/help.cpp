// The help module of both programs: each window that has help gets a help instance of its own
// while it is initialised and gives it back while it is destroyed. The module keeps nothing:
// a window's instance is found again through the help manager.
#include "help.h"

#include <cstdio>

namespace {

// Every box of the module: desktop as parent and owner, window id 20, OK, information icon.
void ShowHelpBox(PCSZ text, PCSZ title) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 20,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

} // namespace

HWND CreateHelpInstance(HAB hab) {
    HELPINIT init = {};
    init.cb = HELPINIT_CB_32;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    init.phtHelpTable = HELPTABLE_RESOURCE(1);
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = const_cast<PSZ>("Corvane Help");
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = const_cast<PSZ>(HelpLibraryName);

    HWND instance = WinCreateHelpInstance(hab, &init);
    if (instance == NULLHANDLE || init.ulReturnCode != 0) {
        // An instance that reports a failure is of no use; do not leave it behind.
        if (instance != NULLHANDLE)
            WinDestroyHelpInstance(instance);
        ShowHelpBox("WinCreateHelpInstance Failed", "CreateHelpInstance");
        return NULLHANDLE;
    }
    return instance;
}

void AssociateHelp(HWND window, HWND helpInstance) {
    if (helpInstance == NULLHANDLE)
        return;
    if (!WinAssociateHelpInstance(helpInstance, window))
        ShowHelpBox("WinAssociateHelpInstance Failed", "AssociateHelp");
}

void InitWindowHelp(HWND window) {
    AssociateHelp(window, CreateHelpInstance(WinQueryAnchorBlock(window)));
}

void EndWindowHelp(HWND window) {
    HWND instance = WinQueryHelpInstance(window);
    if (instance == NULLHANDLE)
        return;
    WinAssociateHelpInstance(NULLHANDLE, window);
    WinDestroyHelpInstance(instance);
}

void ReportHelpManagerError(ULONG msg, MPARAM mp1, MPARAM /*mp2*/) {
    char text[192];
    switch (msg) {
    case HM_ERROR:
        std::snprintf(text, sizeof text, "Help Error %ld (0x%lX)", (long)LONGFROMMP(mp1),
                      (unsigned long)ULONGFROMMP(mp1));
        ShowHelpBox(text, "Help Error");
        break;
    case HM_EXT_HELP_UNDEFINED:
        ShowHelpBox("Ext Help Undefined", "Help Error");
        break;
    default:
        ShowHelpBox("Unknown Error", "Help Error");
        break;
    }
}
