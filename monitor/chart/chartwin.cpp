// The chart client's window procedure: creation, the four chart messages from the feeder,
// painting, and saving the frame position on every move the user makes.
//
// Samples are taken in by ChartTakeSample (chartdata.cpp); this file only acts on its answer.
#include "chartwin.h"

#include "chartframe.h"
#include "chartmsg.h"
#include "readout.h"

#include "help.h"

#include <algorithm>
#include <cstdlib>

static HWND CreateReadout(HWND client) {
    return WinCreateWindow(client, CHART_NUMBER_CLASS, CHART_NUMBER_CLASS, WS_VISIBLE, 0, 0, 0, 0,
                           client, HWND_TOP, 1, nullptr, nullptr);
}

static LONG WindowWidth(HWND hwnd) {
    SWP swp;
    return (hwnd && WinQueryWindowPos(hwnd, &swp)) ? swp.cx : 0;
}

static LONG WindowHeight(HWND hwnd) {
    SWP swp;
    return (hwnd && WinQueryWindowPos(hwnd, &swp)) ? swp.cy : 0;
}

void PlaceChartReadouts(HWND client) {
    const ChartData* data = static_cast<const ChartData*>(WinQueryWindowPtr(client, 0));
    if (!data)
        return;
    RECTL rcl;
    WinQueryWindowRect(client, &rcl);
    LONG upperHeight = WindowHeight(data->upperReadout);
    LONG lowerHeight = WindowHeight(data->lowerReadout);
    if (data->upperReadout)
        WinSetWindowPos(data->upperReadout, NULLHANDLE, 0, rcl.yTop - upperHeight, 0, 0, SWP_MOVE);
    if (data->lowerReadout)
        WinSetWindowPos(data->lowerReadout, NULLHANDLE, 0, rcl.yTop - upperHeight - lowerHeight, 0,
                        0, SWP_MOVE);
}

// The read-outs' footprint reaches CreateChartFrame as the frame's provisional size.
static void SizeFrameToReadouts(HWND frame, const ChartData* data) {
    LONG width = std::max(WindowWidth(data->upperReadout), WindowWidth(data->lowerReadout));
    LONG height = std::max(WindowHeight(data->upperReadout), WindowHeight(data->lowerReadout));
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, width, height, SWP_SIZE);
}

static MRESULT CreateChart(HWND hwnd) {
    HWND frame = WinQueryWindow(hwnd, QW_PARENT);
    ChartData* data = static_cast<ChartData*>(std::calloc(1, sizeof(ChartData)));
    AddChartMenuItems(frame);
    InitChartData(data);
    WinSetWindowPtr(hwnd, 0, data);

    RegisterChartNumberClass(WinQueryAnchorBlock(hwnd));
    data->upperReadout = CreateReadout(hwnd);
    data->lowerReadout = CreateReadout(hwnd);
    if (!data->upperReadout || !data->lowerReadout) {
        WinMessageBox(HWND_DESKTOP, hwnd, "Failed to create number window(s)", "ChartClass", 0,
                      MB_OK | MB_WARNING);
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    }
    PlaceChartReadouts(hwnd);
    SizeFrameToReadouts(frame, data);
    InitWindowHelp(hwnd);
    return MRFROMLONG(0); // a chart without a read-out still runs
}

MRESULT EXPENTRY ChartWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ChartData* data = static_cast<ChartData*>(WinQueryWindowPtr(hwnd, 0));
    switch (msg) {
    case WM_CREATE:
        return CreateChart(hwnd);

    case WM_DESTROY:
        EndWindowHelp(hwnd);
        WinSetWindowPtr(hwnd, 0, nullptr);
        std::free(data);
        return MRFROMLONG(0);

    case CHM_SAMPLE: {
        if (!data)
            return MRFROMLONG(0);
        int64_t value = LONGLONGFROMMP(mp1);
        ULONG colour = ULONGFROMMP(mp2);
        if (ChartTakeSample(data, value, colour) == CHART_REPAINT_ALL)
            WinInvalidateRect(hwnd, nullptr, FALSE);
        else
            DrawNewChartBar(hwnd, data, value, colour);
        return MRFROMLONG(0);
    }

    case CHM_READOUTS:
        if (data) {
            WinSendMsg(data->upperReadout, RDM_SETVALUE, mp1, MPFROMLONG(data->lastColour));
            WinSendMsg(data->lowerReadout, RDM_SETVALUE, mp2, MPFROMLONG(data->lastColour));
        }
        return MRFROMLONG(0);

    case CHM_SCALE:
        if (data)
            ChartSetScale(data, LONGLONGFROMMP(mp1), LONGLONGFROMMP(mp2));
        return MRFROMLONG(0);

    case CHM_NOTE:
        if (data) {
            data->note = static_cast<PCSZ>(PVOIDFROMMP(mp1));
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMLONG(0);

    case CHM_ENDED:
        WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
        return MRFROMLONG(0);

    case WM_PAINT:
        PaintChart(hwnd, data);
        return MRFROMLONG(0);

    case WM_SIZE:
        // The frame gets its final size only after creation; keep the read-outs at the top.
        PlaceChartReadouts(hwnd);
        return MRFROMLONG(0);

    case WM_MOVE:
        // Moves made while the chart is created and restored are not the user's.
        if (WinIsWindowVisible(hwnd))
            SaveChartPosition(WinQueryWindow(hwnd, QW_PARENT));
        return MRFROMLONG(0);
    }
    // Menu commands, double clicks and help messages go on to default processing too.
    ChartMenuMessage(hwnd, msg, mp1, mp2, data);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
