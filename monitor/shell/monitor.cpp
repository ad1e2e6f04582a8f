// Start-up of the monitor: PM for the main thread, the about window when its switch is on,
// the walk over the window table, and the message loop while anything started. Closing any
// chart ends the loop; nothing is saved at the end (switches and positions already are).
// Without a display the program ends at once with a non-zero result.
#include "monitor.h"

#include "about.h"
#include "chartwin.h"
#include "settings.h"
#include "windowtable.h"

int RunMonitor(void) {
    HAB hab = WinInitialize(0);
    // Without a display no window could show, and none could ever end the loop; the platform
    // has already said why.
    if (hab == NULLHANDLE)
        return 1;
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    SetChartMenuWindows({OpenSettingsDialog, OpenAboutWindow});

    if (ReadWindowSwitch("AboutWindow"))
        OpenAboutWindow();

    if (LaunchEnabledWindows(hab) > 0) {
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }

    WinDestroyMsgQueue(hmq);
    return WinTerminate(hab) ? 0 : 1;
}
