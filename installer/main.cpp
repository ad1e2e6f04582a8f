// tavinst: installs the Tavrelon monitor, its book and its help into the system's OS/2 tree,
// puts the program and book objects on the desktop, and removes them all again.
//
// The program is one modeless dialog (installdlg.cpp); its Install and Deinstall buttons run
// the flows of install.h to their end. The files it installs are those of the folder it is
// started from, or its package's own where that folder holds none of them.
#include <cstdio>

#include <os2host.h>

#include "insres.h"
#include "install.h"
#include "installdlg.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        "tavinst", "Installs the Tavrelon monitor, its book and its help from the folder it is "
                   "started in, and puts their launchers on the desktop; Deinstall removes "
                   "them again."};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    if (std::optional<std::string> set = ChooseSourceFolder())
        std::printf("tavinst: installing from %s, the distribution set of its package\n",
                    set->c_str());
    std::fflush(stdout);

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    InstallerResourcesLinked();
    HWND dialog =
        WinLoadDlg(HWND_DESKTOP, NULLHANDLE, InstallDlgProc, NULLHANDLE, IDD_INSTALL, nullptr);

    int result = 0;
    if (hab == NULLHANDLE || hmq == NULLHANDLE) {
        // A display that cannot be opened has been reported by the platform already: one
        // message is enough.
        if (hab != NULLHANDLE)
            std::fputs("Error Initializing PM, Linked APICOMPAT?\n", stderr);
        result = 1;
    } else if (dialog == NULLHANDLE) {
        ShowNotice("Did You Bind The Resources?", "Error Loading Install Dialog");
    } else {
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }

    if (dialog != NULLHANDLE && WinIsWindow(hab, dialog))
        WinDestroyWindow(dialog);
    WinDestroyMsgQueue(hmq);
    if (!WinTerminate(hab))
        result = 1;
    return result;
}
