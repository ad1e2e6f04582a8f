// The installer's resources: the main window's and the question box's templates, the logo
// bitmaps and the program icon, registered as the program's resource table.
#include "insres.h"

#include "artwork.h"

namespace {

constexpr ULONG kTitleLine = SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP | WS_VISIBLE;
constexpr ULONG kContactLine = SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kLogo = SS_BITMAP | WS_GROUP | WS_VISIBLE;
constexpr ULONG kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr ULONG kHelpButton = BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP | WS_VISIBLE;

const DLGITEM InstallItems[] = {
    // id                 kind       x    y    cx   cy  text              style         font
    {IDT_FAMILY_LINE1, WC_STATIC, 0, 156, 320, 33, "Corvane", kTitleLine, "36.Tms Rmn"},
    {IDT_FAMILY_LINE2, WC_STATIC, 0, 124, 320, 33, "Desktop Tools", kTitleLine, "36.Tms Rmn"},
    {IDT_PRODUCT_NAME, WC_STATIC, 0, 92, 320, 33, "Tavrelon", kTitleLine, "36.Tms Rmn"},
    {IDT_CONTACT_NOTICE, WC_STATIC, 52, 81, 215, 8, "Installer of the Tavrelon monitor",
     kContactLine, nullptr},
    {IDT_CONTACT_NAME, WC_STATIC, 45, 67, 215, 8, "Corvane Desktop Tools", kContactLine, nullptr},
    {IDT_CONTACT_COMPANY, WC_STATIC, 45, 59, 215, 8, "Tavrelon team", kContactLine, nullptr},
    {IDT_CONTACT_BOX, WC_STATIC, 45, 51, 215, 8, "Press Help for the steps of an install",
     kContactLine, nullptr},
    {IDT_CONTACT_TOWN, WC_STATIC, 45, 43, 215, 8, "Deinstall removes everything again",
     kContactLine, nullptr},
    {IDT_CONTACT_MAIL, WC_STATIC, 45, 30, 215, 8, "Read the Tavrelon book on the desktop",
     kContactLine, nullptr},
    {IDB_LOGO_LARGE, WC_STATIC, 230, 30, 20, 16, "#2", kLogo, nullptr},
    {IDB_LOGO_MEDIUM, WC_STATIC, 230, 30, 20, 16, "#3", kLogo, nullptr},
    {IDB_LOGO_SMALL, WC_STATIC, 230, 30, 20, 16, "#4", kLogo, nullptr},
    {IDB_DEINSTALL, WC_BUTTON, 8, 5, 64, 20, "Deinstall :(", kButton, "12.Tms Rmn"},
    {IDB_INSTALL, WC_BUTTON, 88, 5, 64, 20, "~Install", kButton | BS_DEFAULT, "18.Tms Rmn"},
    {IDB_HELP, WC_BUTTON, 168, 5, 64, 20, "Help", kHelpButton, "18.Tms Rmn"},
    {IDB_EXIT, WC_BUTTON, 248, 5, 64, 20, "E~xit", kButton, "18.Tms Rmn"},
};

// Created hidden: the window shows itself once it has been placed.
const DLGTEMPLATE InstallDialog = {IDD_INSTALL,
                                   "Corvane Tavrelon",
                                   65,
                                   41,
                                   320,
                                   193,
                                   FS_DLGBORDER | FS_SCREENALIGN | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                   FCF_TITLEBAR | FCF_SYSMENU,
                                   nullptr,
                                   DLGITEMS(InstallItems)};

const DLGITEM QueryItems[] = {
    // id                 kind       x    y   cx   cy  text                 style
    {IDB_QUERY_BUTTON1, WC_BUTTON, 13, 10, 56, 21, "Button1", kButton | BS_DEFAULT, nullptr},
    {IDB_HELP, WC_BUTTON, 82, 10, 56, 21, "Help", kHelpButton, nullptr},
    {IDB_QUERY_BUTTON2, WC_BUTTON, 151, 10, 56, 21, "Button2", kButton, nullptr},
    {IDT_QUERY_TEXT, WC_STATIC, 20, 40, 180, 73, "Text",
     SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_GROUP | WS_VISIBLE, nullptr},
};

const DLGTEMPLATE QueryDialog = {IDD_QUERY,
                                 "Text Query",
                                 13,
                                 6,
                                 220,
                                 122,
                                 FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS,
                                 FCF_TITLEBAR | FCF_SYSMENU,
                                 nullptr,
                                 DLGITEMS(QueryItems)};

const RESOURCEENTRY InstallerResources[] = {
    {RT_POINTER, IDR_INSTALLER_ICON, &ArtInstallerIcon},
    {RT_BITMAP, IDR_LOGO_LARGE, &ArtLogoLarge},
    {RT_BITMAP, IDR_LOGO_MEDIUM, &ArtLogoMedium},
    {RT_BITMAP, IDR_LOGO_SMALL, &ArtLogoSmall},
    {RT_DIALOG, IDD_INSTALL, &InstallDialog},
    {RT_DIALOG, IDD_QUERY, &QueryDialog},
};

} // namespace

RESOURCE_TABLE(InstallerResources);

BOOL InstallerResourcesLinked(void) {
    return InstallerResourcesRegistered;
}
