// The monitor's resources: the about window's and the settings dialog's templates, the logo
// bitmaps and the program icon, registered as the program's resource table.
#include "chartres.h"

#include "artwork.h"

#ifndef TAV_VERSION_TEXT
#define TAV_VERSION_TEXT "1.0"
#endif

namespace {

constexpr ULONG kTitleLine = SS_TEXT | DT_CENTER | DT_VCENTER | WS_VISIBLE;
constexpr ULONG kInfoLine = SS_TEXT | DT_CENTER | DT_TOP | WS_VISIBLE;
constexpr ULONG kLogo = SS_BITMAP | WS_VISIBLE;
constexpr ULONG kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;

const DLGITEM AboutItems[] = {
    // id               kind       x    y    cx   cy  text                       style    font
    {IDT_FAMILY_LINE2, WC_STATIC, 0, 124, 320, 33, "Desktop Tools", kTitleLine, "36.Tms Rmn"},
    {IDT_PRODUCT_NAME, WC_STATIC, 0, 92, 320, 33, "Tavrelon", kTitleLine, "36.Tms Rmn"},
    {IDT_FAMILY_LINE1, WC_STATIC, 0, 156, 320, 33, "Corvane", kTitleLine, "36.Tms Rmn"},
    {IDB_ABOUT_OK, WC_BUTTON, 128, 4, 64, 20, "Ok",
     BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, "18.Tms Rmn"},
    {IDT_INFO_LINE2, WC_STATIC, 45, 67, 215, 8, "Version " TAV_VERSION_TEXT, kInfoLine, nullptr},
    {IDT_INFO_LINE3, WC_STATIC, 45, 59, 215, 8, "Processor, memory and network load", kInfoLine,
     nullptr},
    {IDT_INFO_LINE5, WC_STATIC, 45, 43, 215, 8, "Read more in the Tavrelon book,", kInfoLine,
     nullptr},
    {IDT_INFO_LINE6, WC_STATIC, 45, 30, 215, 8, "or press F1 in any of its windows.", kInfoLine,
     nullptr},
    {IDT_INFO_LINE1, WC_STATIC, 52, 81, 215, 8, "Tavrelon Performance Monitor", kInfoLine, nullptr},
    {IDT_INFO_LINE4, WC_STATIC, 45, 51, 215, 8, "charted on the desktop every two seconds.",
     kInfoLine, nullptr},
    {IDB_LOGO_LARGE, WC_STATIC, 230, 30, 20, 16, "#2", kLogo, nullptr},
    {IDB_LOGO_MEDIUM, WC_STATIC, 230, 30, 20, 16, "#3", kLogo, nullptr},
    {IDB_LOGO_SMALL, WC_STATIC, 230, 30, 20, 16, "#4", kLogo, nullptr},
};

// Created hidden: the window shows itself once it has been placed.
const DLGTEMPLATE AboutDialog = {IDD_ABOUT,
                                 "Corvane Tavrelon",
                                 65,
                                 41,
                                 320,
                                 193,
                                 FS_DLGBORDER | FS_SCREENALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                 FCF_TITLEBAR | FCF_SYSMENU,
                                 nullptr,
                                 DLGITEMS(AboutItems)};

// The charts in table order, top to bottom; the kinds added since the first five below them.
const DLGITEM SettingsItems[] = {
    // id                kind       x   y   cx  cy  text              style
    {IDB_DISMISS, WC_BUTTON, 47, 1, 40, 14, "~Dismiss", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
     nullptr},
    {IDG_CHARTS, WC_STATIC, 4, 21, 81, 107, "Charts", SS_GROUPBOX | WS_VISIBLE, nullptr},
    {IDC_CPUSWAP, WC_BUTTON, 12, 96, 64, 10, "~CPU/Swap", kCheckBox, nullptr},
    {IDC_IPPKTS, WC_BUTTON, 12, 84, 64, 10, "IP ~Pkts", kCheckBox, nullptr},
    {IDC_IPTHRU, WC_BUTTON, 12, 72, 64, 10, "IP ~Thru", kCheckBox, nullptr},
    {IDC_TCPGVB, WC_BUTTON, 12, 60, 64, 10, "TCP ~GvB", kCheckBox, nullptr},
    {IDC_STARTUP_ABOUT, WC_BUTTON, 5, 133, 79, 10, "~Startup About", kCheckBox, nullptr},
    {IDB_SETTINGS_HELP, WC_BUTTON, 3, 1, 40, 14, "Help",
     BS_PUSHBUTTON | BS_HELP | WS_TABSTOP | WS_VISIBLE, nullptr},
    {IDC_MEMSWAP, WC_BUTTON, 12, 108, 71, 10, "~Memory/Swap", kCheckBox, nullptr},
    {IDC_CPUALL, WC_BUTTON, 12, 48, 64, 10, "CPU ~All", kCheckBox, nullptr},
    {IDC_DISKIO, WC_BUTTON, 12, 36, 64, 10, "Disk ~I/O", kCheckBox, nullptr},
    {IDC_TEMP, WC_BUTTON, 12, 24, 64, 10, "T~emp", kCheckBox, nullptr},
};

const DLGTEMPLATE SettingsDialog = {IDD_SETTINGS,
                                    "Settings",
                                    94,
                                    7,
                                    90,
                                    148,
                                    FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                    FCF_TITLEBAR | FCF_SYSMENU,
                                    nullptr,
                                    DLGITEMS(SettingsItems)};

const RESOURCEENTRY ChartResources[] = {
    {RT_POINTER, IDR_MONITOR_ICON, &ArtMonitorIcon},
    {RT_BITMAP, IDR_LOGO_LARGE, &ArtLogoLarge},
    {RT_BITMAP, IDR_LOGO_MEDIUM, &ArtLogoMedium},
    {RT_BITMAP, IDR_LOGO_SMALL, &ArtLogoSmall},
    {RT_DIALOG, IDD_ABOUT, &AboutDialog},
    {RT_DIALOG, IDD_SETTINGS, &SettingsDialog},
};

} // namespace

RESOURCE_TABLE(ChartResources);

BOOL ChartResourcesLinked(void) {
    return ChartResourcesRegistered;
}
