// os2dlgdemo: shows one message box of the layer and writes the button that answered it.
//
//   os2dlgdemo [information|warning|error]
//
// Used by the end-to-end test of message boxes on a real X server.
#include <os2.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    ULONG icon = MB_INFORMATION;
    if (argc > 1 && std::strcmp(argv[1], "warning") == 0) {
        icon = MB_WARNING;
    } else if (argc > 1 && std::strcmp(argv[1], "error") == 0) {
        icon = MB_ERROR;
    }
    HAB hab = WinInitialize(0);
    HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
    if (!hmq) {
        std::fprintf(stderr, "os2dlgdemo: no display\n");
        return 2;
    }
    ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                                 "The message box of the layer: its text is word-wrapped to a "
                                 "comfortable width and the box is sized to it. Press Enter "
                                 "or click OK to close it.",
                                 "Dialog Demo", 0, MB_OK | icon | MB_MOVEABLE);
    std::printf("answer %lu\n", static_cast<unsigned long>(answer));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return answer == MBID_OK ? 0 : 1;
}
