// view.exe: the book viewer. "view BOOK [TOPIC]" shows the topic of a book (found in the
// current directory or along BOOKSHELF) in a window of its own until that window is closed.
#include <cstdio>
#include <string>

#include <os2.h>
#include <os2host.h>

#include "viewer.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        "view.exe",
        "Shows a topic of a book, found in the current folder or along BOOKSHELF.",
        {"BOOK [TOPIC]"}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // From here argv[1] is the first operand.
    argc -= line.firstOperand - 1;
    argv += line.firstOperand - 1;
    if (argc < 2) {
        std::fprintf(stderr, "Usage: view book [topic]\n");
        return 1;
    }
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (hab == NULLHANDLE || hmq == NULLHANDLE) {
        std::fprintf(stderr, "view: the desktop cannot be reached\n");
        return 1;
    }
    std::string error;
    HWND viewer = os2::help::OpenHelpViewer(hab, argv[1], argc > 2 ? argv[2] : "", &error);
    int result = 0;
    if (viewer == NULLHANDLE) {
        std::string text = "Cannot show " + std::string(argv[1]) + ": " + error;
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "View", 20,
                      MB_OK | MB_ERROR | MB_MOVEABLE);
        result = 1;
    } else {
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
        if (WinIsWindow(hab, viewer))
            WinDestroyWindow(viewer);
    }
    WinDestroyMsgQueue(hmq);
    if (!WinTerminate(hab))
        result = 1;
    return result;
}
