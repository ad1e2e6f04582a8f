// What the user reaches on a chart: three entries added to its system menu, the two double
// clicks (statistics with button 1, settings with button 2), and the help manager's answers.
#include "chartwin.h"

#include "help.h"

#include <vector>

typedef struct _ChartMenuItem {
    USHORT style;
    USHORT id;
    PCSZ text;
} ChartMenuItem;

// Appended to the system menu's pull-down in this order.
// clang-format off
static const ChartMenuItem ChartMenuItems[] = {
    {MIS_SEPARATOR, 0,                    nullptr},
    {MIS_TEXT,      IDM_CHART_PROPERTIES, "~Properties"},
    {MIS_TEXT,      IDM_CHART_HELP,       "~Help"},
    {MIS_SEPARATOR, 0,                    nullptr},
    {MIS_TEXT,      IDM_CHART_ABOUT,      "~About"},
};
// clang-format on

void AddChartMenuItems(HWND frame) {
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    if (!sysMenu)
        return;
    // The system menu has one top-level item; its pull-down takes the chart's entries.
    USHORT topId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0));
    MENUITEM top = {};
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(topId, FALSE), MPFROMP(&top));
    if (!top.hwndSubMenu)
        return;
    for (const ChartMenuItem& entry : ChartMenuItems) {
        MENUITEM item = {};
        item.iPosition = MIT_END;
        item.afStyle = entry.style;
        item.afAttribute = 0;
        item.id = entry.id;
        item.hwndSubMenu = NULLHANDLE;
        WinSendMsg(top.hwndSubMenu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(entry.text));
    }
}

static std::vector<char> FrameTitle(HWND frame) {
    LONG length = WinQueryWindowTextLength(frame);
    std::vector<char> title(size_t(length) + 1, '\0');
    WinQueryWindowText(frame, length + 1, title.data());
    return title;
}

void ShowChartStatistics(HWND hwnd, const ChartData* data) {
    if (!data)
        return;
    char text[256];
    ChartStatisticsText(data, text, sizeof text);
    std::vector<char> title = FrameTitle(WinQueryWindow(hwnd, QW_PARENT));
    WinMessageBox(HWND_DESKTOP, hwnd, text, title.data(), 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void DisplayChartHelp(HWND hwnd) {
    // The frame id is the chart's help panel.
    USHORT panel = WinQueryWindowUShort(WinQueryWindow(hwnd, QW_PARENT), QWS_ID);
    WinSendMsg(WinQueryHelpInstance(hwnd), HM_DISPLAY_HELP, MPFROMSHORT(panel),
               MPFROMSHORT(HM_RESOURCEID));
}

namespace {

ChartMenuWindows programWindows = {nullptr, nullptr};

void Open(HWND (*open)(void)) {
    if (open)
        open();
}

} // namespace

void SetChartMenuWindows(ChartMenuWindows windows) {
    programWindows = windows;
}

void ChartMenuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChartData* data) {
    switch (msg) {
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDM_CHART_PROPERTIES:
            Open(programWindows.openSettings);
            break;
        case IDM_CHART_HELP:
            DisplayChartHelp(hwnd);
            break;
        case IDM_CHART_ABOUT:
            Open(programWindows.openAbout);
            break;
        }
        break;

    case WM_BUTTON1DBLCLK:
        ShowChartStatistics(hwnd, data);
        break;

    case WM_BUTTON2DBLCLK:
        Open(programWindows.openSettings);
        break;

    case HM_ERROR:
        // No help table: show the chart's own panel directly instead.
        if (ULONGFROMMP(mp1) == HMERR_HELPTABLE_UNDEFINE ||
            ULONGFROMMP(mp1) == HMERR_INVALID_PARAMETER)
            DisplayChartHelp(hwnd);
        else
            ReportHelpManagerError(msg, mp1, mp2);
        break;

    case HM_EXT_HELP_UNDEFINED:
        ReportHelpManagerError(msg, mp1, mp2);
        break;
    }
}
