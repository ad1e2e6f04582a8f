// Drawing of a chart: the newest bar after a one-column scroll, and the full repaint of the
// columns inside the update rectangle. The strip is the 120 columns W-121 ... W-2, rows
// 1 ... H-1; the rest shows the background only.
#include "chartwin.h"

static void ClientSize(HWND hwnd, LONG* width, LONG* height) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    *width = rcl.xRight - rcl.xLeft;
    *height = rcl.yTop - rcl.yBottom;
}

void DrawNewChartBar(HWND hwnd, const ChartData* data, int64_t value, ULONG colour) {
    LONG w, h;
    ClientSize(hwnd, &w, &h);
    HPS hps = WinGetPS(hwnd);
    HRGN hrgn = GpiCreateRegion(hps, 0, nullptr);

    RECTL scroll = {w - 120, 1, w - 1, h};
    RECTL update = {0, 0, 0, 0};
    LONG complexity = WinScrollWindow(hwnd, -1, 0, &scroll, nullptr, hrgn, &update, 0);

    GpiSetColor(hps, LONG(colour));
    POINTL pt = {w - 2, 1};
    GpiMove(hps, &pt);
    LONG top = ChartBarTop(value, h, data->scale);
    if (top != 1) {
        pt.y = top;
        GpiLine(hps, &pt);
    }
    if (top != h - 1) {
        // Clear above the bar only: lines include their end points, and the bar's top row
        // must stay as a full repaint draws it.
        GpiSetColor(hps, LONG(data->background));
        if (top != 1) {
            pt.y = top + 1;
            GpiMove(hps, &pt);
        }
        pt.y = h - 1;
        if (top < h - 1)
            GpiLine(hps, &pt);
    }

    // Whatever the scroll could not bring along (a covered part) is left to a repaint.
    bool onlyNewColumn = complexity == RGN_RECT && update.xLeft == w - 2 && update.xRight == w - 1;
    if (complexity == RGN_COMPLEX || (complexity == RGN_RECT && !onlyNewColumn))
        WinInvalidateRegion(hwnd, hrgn, FALSE);

    GpiDestroyRegion(hps, hrgn);
    WinReleasePS(hps);
}

static void PaintWord(HWND hwnd, const ChartData* data, PCSZ word) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    WinQueryWindowRect(hwnd, &rcl);
    WinDrawText(hps, -1, word, &rcl, CLR_RED, data ? LONG(data->background) : CLR_BACKGROUND,
                DT_RIGHT | DT_BOTTOM | DT_ERASERECT);
    WinEndPaint(hps);
}

void PaintChart(HWND hwnd, const ChartData* data) {
    if (data && data->note) {
        PaintWord(hwnd, data, data->note);
        return;
    }
    if (!data || !data->hasData) {
        PaintWord(hwnd, data, "LOST");
        return;
    }
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    LONG w, h;
    ClientSize(hwnd, &w, &h);

    if (data->background == CLR_BACKGROUND) {
        WinFillRect(hps, &update, CLR_BACKGROUND);
    } else if (update.xRight > update.xLeft && update.yTop > update.yBottom) {
        GpiSetColor(hps, LONG(data->background));
        POINTL corner = {update.xLeft, update.yBottom};
        GpiMove(hps, &corner);
        corner = {update.xRight - 1, update.yTop - 1};
        GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
    }

    bool colourSet = false;
    ULONG colour = 0;
    for (int k = 0; k < CHART_HISTORY; ++k) {
        LONG x = w - 121 + k;
        if (x < update.xLeft || x > update.xRight)
            continue;
        int slot = ChartSlotOfColumn(data, k);
        LONG top = ChartBarTop(data->values[slot], h, data->scale);
        if (top == 1)
            continue;
        // Switch colour only where it changes from the bar drawn before.
        if (!colourSet || data->colours[slot] != colour) {
            colour = data->colours[slot];
            GpiSetColor(hps, LONG(colour));
            colourSet = true;
        }
        POINTL pt = {x, 1};
        GpiMove(hps, &pt);
        pt.y = top;
        GpiLine(hps, &pt);
    }
    WinEndPaint(hps);
}
