// A later start's request, carried to the running monitor's main thread (see instance.h).
#include "instance.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

#define WM_BRINGFORWARD (WM_USER + 1)

std::atomic<HWND> answering{NULLHANDLE};

// Every window the user sees comes forward, keeping their stacking, and the top one takes
// the keyboard.
void BringChartsForward() {
    std::vector<HWND> shown;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        if (WinIsWindowVisible(w))
            shown.push_back(w);
    if (shown.empty())
        return;
    for (auto w = shown.rbegin(); w != shown.rend(); ++w)
        WinSetWindowPos(*w, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetActiveWindow(HWND_DESKTOP, shown.front());
}

MRESULT EXPENTRY AnswerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_BRINGFORWARD) {
        BringChartsForward();
        return MRFROMLONG(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void AnswerLaterStarts(HAB hab) {
    WinRegisterClass(hab, "MonitorAnswer", AnswerProc, 0, 0);
    answering = WinCreateWindow(HWND_OBJECT, "MonitorAnswer", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                HWND_BOTTOM, 0, nullptr, nullptr);
}

void BringChartsForwardSoon() {
    // A start that comes while the charts are still opening finds them in front anyway.
    if (HWND w = answering.load())
        WinPostMsg(w, WM_BRINGFORWARD, MPVOID, MPVOID);
}

int ReportRunningMonitor(bool answered, long pid) {
    if (!answered) {
        std::fprintf(stderr,
                     "tavrelon: the monitor of this system runs already (process %ld) "
                     "but does not answer\n",
                     pid);
        return 1;
    }
    std::printf("tavrelon: the monitor of this system runs already (process %ld): its charts "
                "are brought forward\n",
                pid);
    return 0;
}
