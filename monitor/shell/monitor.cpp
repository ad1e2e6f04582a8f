// Start-up of the monitor: PM for the main thread, the about window when its switch is on,
// the walk over the window table, and the message loop while anything started. Closing any
// chart ends the loop; nothing is saved at the end (switches and positions already are).
// Without a display the program ends at once with a non-zero result. A start on a system
// whose monitor runs opens nothing: it brings that monitor's charts forward (instance.h).
#include "monitor.h"

#include <os2hostinstance.h>

#include "about.h"
#include "chartwin.h"
#include "instance.h"
#include "settings.h"
#include "windowtable.h"

int RunMonitor(void) {
    using os2::host::SingleInstance;
    SingleInstance instance("tavrelon", BringChartsForwardSoon);
    if (instance.outcome() != SingleInstance::Outcome::First)
        return ReportRunningMonitor(instance.outcome() == SingleInstance::Outcome::Forwarded,
                                    instance.other());
    HAB hab = WinInitialize(0);
    // Without a display no window could show, and none could ever end the loop; the platform
    // has already said why.
    if (hab == NULLHANDLE)
        return 1;
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    AnswerLaterStarts(hab);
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
