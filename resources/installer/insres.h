// Resource and control ids of the installer: its icon and logo bitmaps, the main window
// (dialog 300) and the question box (dialog 200). A window's id is also its help panel.
#pragma once

#include <os2.h>

// Program resources.
#define IDR_INSTALLER_ICON 1
#define IDR_LOGO_LARGE 2  // 137 x 112
#define IDR_LOGO_MEDIUM 3 // 104 x 85
#define IDR_LOGO_SMALL 4  // 85 x 69

// Main window.
#define IDD_INSTALL 300
#define IDT_CONTACT_NOTICE 105
#define IDT_CONTACT_NAME 101
#define IDT_CONTACT_COMPANY 102
#define IDT_CONTACT_BOX 106
#define IDT_CONTACT_TOWN 103
#define IDT_CONTACT_MAIL 104
#define IDB_LOGO_LARGE 107
#define IDB_LOGO_MEDIUM 108
#define IDB_LOGO_SMALL 109
#define IDB_INSTALL 701
#define IDT_FAMILY_LINE2 702
#define IDT_PRODUCT_NAME 703
#define IDB_DEINSTALL 704
#define IDT_FAMILY_LINE1 705
#define IDB_EXIT 706
#define IDB_HELP 803

// Question box.
#define IDD_QUERY 200
#define IDB_QUERY_BUTTON1 201
#define IDB_QUERY_BUTTON2 203
#define IDT_QUERY_TEXT 204

// Help panel of the main window.
#define IDH_INSTALL_MAIN 999

// Keeps the resource table in the program (see insres.cpp).
BOOL InstallerResourcesLinked(void);
