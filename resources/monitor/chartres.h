// Resource and control ids of the monitor: its icon and logo bitmaps, the about window
// (dialog 100) and the settings dialog (dialog 200). A window's id is also its help panel.
#pragma once

#include <os2.h>

// Program resources.
#define IDR_MONITOR_ICON 1
#define IDR_LOGO_LARGE 2  // 137 x 112
#define IDR_LOGO_MEDIUM 3 // 104 x 85
#define IDR_LOGO_SMALL 4  // 85 x 69

// About window.
#define IDD_ABOUT 100
#define IDT_INFO_LINE2 101
#define IDT_INFO_LINE3 102
#define IDT_INFO_LINE5 103
#define IDT_INFO_LINE6 104
#define IDT_INFO_LINE1 105
#define IDT_INFO_LINE4 106
#define IDB_LOGO_LARGE 107
#define IDB_LOGO_MEDIUM 108
#define IDB_LOGO_SMALL 109
#define IDB_ABOUT_OK 701
#define IDT_FAMILY_LINE2 702
#define IDT_PRODUCT_NAME 703
#define IDT_FAMILY_LINE1 705

// Timer that closes about windows; one identifier for the whole program.
#define ID_ABOUT_CLOSE_TIMER 32766
#define ABOUT_CLOSE_MSECS 2000

// Settings dialog. The check-box ids are the ids of MonitorWindowTable's entries.
#define IDD_SETTINGS 200
#define IDC_CPUSWAP 203
#define IDC_IPPKTS 204
#define IDC_IPTHRU 205
#define IDC_TCPGVB 206
#define IDG_CHARTS 207
#define IDB_DISMISS 208
#define IDC_STARTUP_ABOUT 209
#define IDB_SETTINGS_HELP 210
#define IDC_MEMSWAP 211
#define IDC_CPUALL 212
#define IDC_DISKIO 213
#define IDC_TEMP 214

// Chart frames (their help panels too).
#define IDF_CPUSWAP 110
#define IDF_IPPKTS 120
#define IDF_IPTHRU 130
#define IDF_TCPGVB 140
#define IDF_MEMSWAP 150
#define IDF_CPUALL 160
#define IDF_DISKIO 170
#define IDF_TEMP 180

// Makes sure the monitor's resource table is part of the program; the dialogs call it before
// they load a template.
BOOL ChartResourcesLinked(void);
