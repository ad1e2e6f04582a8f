// The number read-out window. It is sized once, at creation, to fit "1.99M" in its font;
// longer texts are clipped. Double clicks belong to the chart beside it.
#include "readout.h"

#include "format.h"

#include <cstdlib>

BOOL RegisterChartNumberClass(HAB hab) {
    return WinRegisterClass(hab, CHART_NUMBER_CLASS, ChartNumberWndProc, CS_SIZEREDRAW, 4);
}

static void SizeReadout(HWND hwnd) {
    POINTL box[TXTBOX_COUNT];
    char sample[] = "1.99M";
    HPS hps = WinGetPS(hwnd);
    GpiQueryTextBox(hps, 5, sample, TXTBOX_COUNT, box);
    WinReleasePS(hps);
    SHORT cx = SHORT(box[TXTBOX_TOPRIGHT].x - box[TXTBOX_BOTTOMLEFT].x);
    SHORT cy = SHORT(box[TXTBOX_TOPRIGHT].y - box[TXTBOX_BOTTOMLEFT].y);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, cx + 2, cy + 2, SWP_SIZE);
}

static void PaintReadout(HWND hwnd, const ReadoutData* data) {
    RECTL rcl;
    char text[FORMAT_BUFFER_SIZE];
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    WinQueryWindowRect(hwnd, &rcl);
    FormatReadout(text, data ? data->value : 0, data ? data->form : READOUT_SIZE);
    WinDrawText(hps, -1, text, &rcl, data ? LONG(data->colour) : CLR_BACKGROUND, CLR_BACKGROUND,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    WinEndPaint(hps);
}

MRESULT EXPENTRY ChartNumberWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ReadoutData* data = static_cast<ReadoutData*>(WinQueryWindowPtr(hwnd, 0));
    switch (msg) {
    case WM_CREATE:
        data = static_cast<ReadoutData*>(std::calloc(1, sizeof(ReadoutData)));
        WinSetWindowPtr(hwnd, 0, data);
        SizeReadout(hwnd);
        return MRFROMLONG(0);

    case WM_DESTROY:
        WinSetWindowPtr(hwnd, 0, nullptr);
        std::free(data);
        return MRFROMLONG(0);

    case RDM_SETVALUE: {
        uint64_t value = ULONGLONGFROMMP(mp1);
        ULONG colour = ULONGFROMMP(mp2);
        if (data && (data->value != value || data->colour != colour)) {
            data->value = value;
            data->colour = colour;
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMLONG(0);
    }

    case RDM_SETFORM:
        if (data)
            data->form = ReadoutForm(LONGFROMMP(mp1));
        return MRFROMLONG(0);

    case WM_PAINT:
        PaintReadout(hwnd, data);
        return MRFROMLONG(0);

    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
        return WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
