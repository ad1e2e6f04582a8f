// Chart frames: one fixed size that fits the read-outs and the 120-column strip, put back
// where the user left it, saved under the chart title at every move.
#include "chartframe.h"

#include "chartwin.h"

#include <algorithm>
#include <vector>

#define CHART_FRAME_FLAGS                                                                          \
    (FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_CLOSEBUTTON)
#define CHART_MIN_CLIENT_HEIGHT 42

BOOL CreateChartFrame(HAB hab, PCSZ title, HWND* client, USHORT frameId) {
    WinRegisterClass(hab, CHART_CLASS, ChartWndProc, CS_MOVENOTIFY | CS_CLIPCHILDREN, 4);
    ULONG flags = CHART_FRAME_FLAGS;
    HWND clientWindow = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CHART_CLASS, title, 0, NULLHANDLE,
                                    frameId, &clientWindow);
    if (client)
        *client = clientWindow;
    if (!frame)
        return FALSE;

    WinSetWindowText(frame, title);
    RECTL rcl;
    WinQueryWindowRect(frame, &rcl); // the read-outs' footprint
    LONG readoutWidth = rcl.xRight - rcl.xLeft;
    LONG readoutHeight = rcl.yTop - rcl.yBottom;

    RECTL wanted = {0, 0, readoutWidth + 122,
                    std::max<LONG>(readoutHeight, CHART_MIN_CLIENT_HEIGHT)};
    WinCalcFrameRect(frame, &wanted, FALSE);
    LONG frameWidth = wanted.xRight - wanted.xLeft;
    LONG frameHeight = wanted.yTop - wanted.yBottom;
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, frameWidth, frameHeight, SWP_SIZE);

    RestoreChartPosition(frame);
    // Only the position survives a restart: a saved size never does.
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    if (swp.cx != frameWidth || swp.cy != frameHeight)
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, frameWidth, frameHeight, SWP_SIZE);

    if (clientWindow)
        PlaceChartReadouts(clientWindow);
    WinShowWindow(frame, TRUE);
    return TRUE;
}

// The frame's window text, the key of its position; empty when it has none.
static std::vector<char> PositionKey(HWND frame) {
    LONG length = WinQueryWindowTextLength(frame);
    if (length <= 0)
        return {};
    std::vector<char> key(size_t(length) + 1, '\0');
    WinQueryWindowText(frame, length + 1, key.data());
    return key;
}

static void PositionError(HWND frame, PCSZ text, PCSZ title) {
    WinMessageBox(HWND_DESKTOP, frame, text, title, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

BOOL SaveChartPosition(HWND frame) {
    std::vector<char> key = PositionKey(frame);
    if (key.empty()) {
        PositionError(frame, "Window MUST Have A Name (Possibly Not Frame Window?)",
                      "SaveWindowPosition Error");
        return TRUE;
    }
    if (!WinStoreWindowPos(MONITOR_APP_NAME, key.data(), frame))
        PositionError(frame, "Error Storing Window Positiuon", "SaveWindowPosition Error");
    return TRUE;
}

BOOL RestoreChartPosition(HWND frame) {
    std::vector<char> key = PositionKey(frame);
    if (key.empty()) {
        PositionError(frame, "Window MUST Have A Name (Possibly Not Frame Window?)",
                      "RestoreWindowPosition Error");
        return TRUE;
    }
    // Nothing saved yet leaves the frame where it is.
    WinRestoreWindowPos(MONITOR_APP_NAME, key.data(), frame);
    return TRUE;
}

void SetChartReadoutForms(HWND client, ReadoutForm upper, ReadoutForm lower) {
    auto* data = static_cast<ChartData*>(WinQueryWindowPtr(client, 0));
    if (!data)
        return;
    WinSendMsg(data->upperReadout, RDM_SETFORM, MPFROMLONG(upper), MPVOID);
    WinSendMsg(data->lowerReadout, RDM_SETFORM, MPFROMLONG(lower), MPVOID);
}
