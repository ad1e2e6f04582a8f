// The help manager: help instances that display panels of compiled help libraries in a help
// window, and the messages that programs and the help manager exchange about them.
//
// A help instance is an object window. Associated with a frame or dialog, it turns help
// requests (F1, help-style buttons) made in that window into panel displays; without a help
// table it answers every request with HM_ERROR / HMERR_HELPTABLE_UNDEFINE to the window.
#pragma once

#include "os2def.h"

// Messages. Sent by the program to its help instance:
#define HM_DISPLAY_HELP 0x0220   // mp1 panel (id or name), mp2 HM_RESOURCEID / HM_PANELNAME
#define HM_DISMISS_WINDOW 0x0221 // closes the help window; the instance stays
#define HM_EXT_HELP 0x0222       // shows the active window's extended help
#define HM_KEYS_HELP 0x0223
#define HM_HELP_INDEX 0x0224
#define HM_HELP_CONTENTS 0x0225
#define HM_SET_ACTIVE_WINDOW 0x0226 // mp1 the window that help windows are placed beside
// Sent by the help manager to the program's window:
#define HM_ERROR 0x0230              // mp1 the HMERR_ code
#define HM_EXT_HELP_UNDEFINED 0x0231 // the window has no extended help panel
#define HM_HELPSUBITEM_NOT_FOUND 0x0232
#define HM_INFORM 0x0233
#define HM_QUERY_KEYS_HELP 0x0234

// Second parameter of HM_DISPLAY_HELP.
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

// Error codes of HM_ERROR and of the instance's return codes.
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x2001
#define HMERR_INVALID_ASSOC_APP_WND 0x2002
#define HMERR_INVALID_ASSOC_HELP_INST 0x2003
#define HMERR_HELPTABLE_UNDEFINE 0x2004 // the instance has no help table for the request
#define HMERR_NO_HELP_INST_IN_CHAIN 0x2005
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x2006
#define HMERR_INVALID_QUERY_APP_WND 0x2007
#define HMERR_HELP_INST_CALLED_INVALID 0x2008
#define HMERR_ALLOCATE_SEGMENT 0x2009
#define HMERR_INVALID_PARAMETER 87   // as the control program's ERROR_INVALID_PARAMETER
#define HMERR_OPEN_LIB_FILE 0x2101   // a help library cannot be found or opened
#define HMERR_READ_LIB_FILE 0x2102   // a help library is not in the compiled format
#define HMERR_PANEL_NOT_FOUND 0x2103 // the libraries have no panel with that id or name
#define HMERR_DATABASE_NOT_OPEN 0x2104

#define CMIC_HIDE_PANEL_ID 0
#define CMIC_SHOW_PANEL_ID 1

typedef struct _HELPTABLE HELPTABLE, *PHELPTABLE; // only ever named by resource id here

// A help table given as resource `id` of the module, instead of a table in memory.
#define HELPTABLE_RESOURCE(id) ((PHELPTABLE)(uintptr_t)MAKEULONG((id), 0xFFFF))

// The programs fill cb with 44, the record's size where pointers are 32 bits wide; the help
// manager accepts that as well as sizeof(HELPINIT).
#define HELPINIT_CB_32 44

typedef struct _HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName; // one or more library file names, separated by blanks
} HELPINIT, *PHELPINIT;

// Null on failure, with the reason in ulReturnCode (0 on success).
HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
// hwndHelpInstance null removes the association.
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The instance of the window, of its nearest ancestor, or of its owners; null if none.
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);
