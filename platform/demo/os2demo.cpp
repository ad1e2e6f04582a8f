// Layer Demo: a frame whose client keeps a strip of bars that moves one pixel to the left every
// 100 ms. Each tick scrolls the strip with WinScrollWindow and draws only the new bar; a paint
// draws them all. The bar heights follow a fixed pattern, so a picture of the window can be
// checked: bars in blue, red and green on the window background.
#define INCL_WIN
#include <os2.h>

#include <cstdio>
#include <cstdlib>

#define DEMO_TIMER 1
#define DEMO_BARS 200
#define DEMO_WIDTH (DEMO_BARS + 2)
#define DEMO_HEIGHT 80

static const char DemoClass[] = "DemoClient";

typedef struct _DEMODATA {
    LONG heights[DEMO_BARS];
    LONG colours[DEMO_BARS];
    LONG next; // slot of the oldest bar, where the next one goes
    ULONG tick;
} DEMODATA, *PDEMODATA;

static LONG BarHeight(ULONG tick) {
    LONG phase = (LONG)(tick % 40);
    return 8 + (phase < 20 ? phase : 40 - phase) * 3;
}

static LONG BarColour(ULONG tick) {
    static const LONG colours[] = {CLR_BLUE, CLR_RED, CLR_GREEN};
    return colours[(tick / 10) % 3];
}

static void DrawBar(HPS hps, LONG x, LONG height, LONG colour, LONG clientHeight) {
    POINTL bottom = {x, 1}, top = {x, height};
    GpiSetColor(hps, colour);
    GpiMove(hps, &bottom);
    GpiLine(hps, &top);
    // Clear the rest of the column.
    POINTL rest = {x, height + 1}, ceiling = {x, clientHeight - 1};
    if (height + 1 <= clientHeight - 1) {
        GpiSetColor(hps, CLR_BACKGROUND);
        GpiMove(hps, &rest);
        GpiLine(hps, &ceiling);
    }
}

static void AddBar(HWND hwnd, PDEMODATA data) {
    LONG height = BarHeight(data->tick);
    LONG colour = BarColour(data->tick);
    data->heights[data->next] = height;
    data->colours[data->next] = colour;
    data->next = (data->next + 1) % DEMO_BARS;
    data->tick++;

    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    HPS hps = WinGetPS(hwnd);
    HRGN hrgn = GpiCreateRegion(hps, 0, NULL);
    RECTL strip = {rcl.xRight - DEMO_BARS, 1, rcl.xRight - 1, rcl.yTop};
    RECTL update;
    LONG complexity = WinScrollWindow(hwnd, -1, 0, &strip, NULL, hrgn, &update, 0);
    DrawBar(hps, rcl.xRight - 2, height, colour, rcl.yTop);
    // What the scroll could not bring along is painted afresh.
    if (complexity == RGN_COMPLEX || (complexity == RGN_RECT && (update.xLeft != rcl.xRight - 2 ||
                                                                 update.xRight != rcl.xRight - 1)))
        WinInvalidateRegion(hwnd, hrgn, FALSE);
    GpiDestroyRegion(hps, hrgn);
    WinReleasePS(hps);
}

static void PaintAll(HWND hwnd, PDEMODATA data) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    WinFillRect(hps, &update, CLR_BACKGROUND);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    for (LONG k = 0; k < DEMO_BARS; k++) {
        LONG slot = (data->next + k) % DEMO_BARS;
        LONG x = rcl.xRight - 1 - DEMO_BARS + k;
        if (data->heights[slot] > 0)
            DrawBar(hps, x, data->heights[slot], data->colours[slot], rcl.yTop);
    }
    WinEndPaint(hps);
}

static MRESULT EXPENTRY DemoWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PDEMODATA data = (PDEMODATA)WinQueryWindowPtr(hwnd, 0);
    switch (msg) {
    case WM_CREATE:
        data = (PDEMODATA)calloc(1, sizeof(DEMODATA));
        WinSetWindowPtr(hwnd, 0, data);
        if (!WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, DEMO_TIMER, 100))
            printf("os2demo: no timer\n");
        return (MRESULT)FALSE;
    case WM_TIMER:
        if (data && SHORT1FROMMP(mp1) == DEMO_TIMER)
            AddBar(hwnd, data);
        return 0;
    case WM_PAINT:
        if (data)
            PaintAll(hwnd, data);
        return 0;
    case WM_DESTROY:
        WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, DEMO_TIMER);
        free(data);
        WinSetWindowPtr(hwnd, 0, NULL);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(void) {
    HAB hab = WinInitialize(0);
    if (!hab)
        return 1;
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, DemoClass, DemoWndProc, CS_SIZEREDRAW | CS_CLIPCHILDREN, sizeof(PVOID));

    ULONG flags =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN | FCF_CLOSEBUTTON;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, DemoClass, "Layer Demo", 0, NULLHANDLE,
                                    1, &client);
    if (!frame) {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return 1;
    }
    RECTL rcl = {0, 0, DEMO_WIDTH, DEMO_HEIGHT};
    WinCalcFrameRect(frame, &rcl, FALSE);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    return WinTerminate(hab) ? 0 : 1;
}
