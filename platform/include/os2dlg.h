// Dialogs, controls, message boxes and program resources.
//
// A program's resources are constant data compiled into it. Each program lists them in one
// constant table of RESOURCEENTRY rows (type, id, the record) and registers that table once with
// RESOURCE_TABLE; WinLoadDlg, WinDlgBox, WinLoadPointer and the static bitmap control look a
// resource up by (module, type, id), and module 0 (NULLHANDLE) is the program itself:
//
//    static const DLGITEM SettingsItems[] = {
//     // id   kind       x   y   cx  cy  text         style                              font
//        {208, WC_BUTTON, 47, 1,  40, 14, "~Dismiss",  BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
//        {207, WC_STATIC, 4,  21, 81, 71, "Charts",    SS_GROUPBOX | WS_VISIBLE},
//        ...
//    };
//    static const DLGTEMPLATE SettingsDialog = {
//        200, "Settings", 94, 7, 90, 112, FS_DLGBORDER | WS_VISIBLE | WS_CLIPSIBLINGS,
//        FCF_TITLEBAR | FCF_SYSMENU, nullptr, DLGITEMS(SettingsItems)};
//    static const RESOURCEENTRY ChartResources[] = {
//        {RT_DIALOG, 200, &SettingsDialog}, {RT_BITMAP, 2, &LogoBitmapLarge}, ...};
//    RESOURCE_TABLE(ChartResources);
//
// RESOURCE_TABLE registers the table while the program starts, so the source file that holds it
// must be linked into the program itself (its own sources or an OBJECT library; a member of a
// static library that nothing else references would be left out by the linker).
//
// Positions and sizes in templates are dialog units from the dialog's lower-left corner. A dialog
// unit is a quarter of the system font's average character width across and an eighth of its
// height up: 2 x 2 pixels with the 8 x 16 system font box.
#pragma once

#include "os2def.h"
#include "os2pm.h"

// ---- Messages of dialogs and controls (0x0100..0x01FF) ----------------------------------------

#define WM_INITDLG 0x0100 // mp1 = control to get the focus, mp2 = creation data
#ifndef WM_CONTROL
#define WM_CONTROL 0x0101 // mp1 = MPFROM2SHORT(id, notification), mp2 = control window
#endif
#ifndef WM_HELP
#define WM_HELP 0x0102 // same layout as WM_COMMAND; a help request
#endif
#define WM_MATCHMNEMONIC 0x0103 // mp1 = character; TRUE when it is the control's mnemonic
#define WM_QUERYDLGCODE 0x0104  // answers DLGC_* flags

#define BM_CLICK 0x0120      // act exactly as if clicked
#define BM_QUERYCHECK 0x0121 // answers 0 unchecked, 1 checked
#define BM_SETCHECK 0x0122   // mp1 = new state; answers the previous one; no notification
#define BM_QUERYHILITE 0x0123
#define BM_SETHILITE 0x0124
#define BM_SETDEFAULT 0x0125 // mp1 = TRUE to make the button the default

#define SM_SETHANDLE 0x0140 // static bitmap or icon: mp1 = new handle
#define SM_QUERYHANDLE 0x0141

// Notification codes of WM_CONTROL from buttons.
#define BN_CLICKED 1
#define BN_DBLCLICKED 2

// WM_QUERYDLGCODE answers.
#define DLGC_BUTTON 0x0001
#define DLGC_PUSHBUTTON 0x0002
#define DLGC_DEFAULT 0x0004
#define DLGC_CHECKBOX 0x0008
#define DLGC_STATIC 0x0010

// Sources of WM_COMMAND / WM_HELP (mp2 low 16 bits).
#ifndef CMDSRC_PUSHBUTTON
#define CMDSRC_PUSHBUTTON 1
#endif
#ifndef CMDSRC_OTHER
#define CMDSRC_OTHER 0
#endif

// ---- Window classes ------------------------------------------------------------------------

#ifndef WC_FRAME
#define WC_FRAME ((PCSZ) "#Frame")
#endif
#define WC_BUTTON ((PCSZ) "#Button")
#define WC_STATIC ((PCSZ) "#Static")

// Button styles (low 16 bits; the WS_ styles of os2pm.h sit above them).
#define BS_PUSHBUTTON 0x0000
#define BS_CHECKBOX 0x0001
#define BS_AUTOCHECKBOX 0x0002
#define BS_PRIMARYSTYLES 0x000F
#define BS_HELP 0x0100
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800

// Static styles: the kind in the low byte; a text static adds the DT_ alignment flags of os2gpi.h
// (DT_CENTER, DT_VCENTER, DT_WORDBREAK, ...), which all lie in the second byte.
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_BITMAP 0x0003
#define SS_ICON 0x0004
#define SS_KINDMASK 0x00FF

// ---- Dialog manager ------------------------------------------------------------------------

#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF

// One control of a dialog template, the fields in the order of a layout table.
typedef struct _DLGITEM {
    USHORT id;
    PCSZ kind; // WC_BUTTON, WC_STATIC, or a class the program registered
    SHORT x, y, cx, cy;
    PCSZ text;   // "#2" names bitmap 2 for SS_BITMAP
    ULONG style; // WS_ | BS_/SS_ (| DT_ for text statics)
    PCSZ font;   // presentation-parameter font, "36.Tms Rmn"; null for the dialog's font
} DLGITEM, *PDLGITEM;

typedef const DLGITEM* PCDLGITEM;

// A dialog: its frame row, then its controls in template order (which is tab order).
typedef struct _DLGTEMPLATE {
    USHORT id;
    PCSZ title;
    SHORT x, y, cx, cy; // the frame's rectangle in dialog units
    ULONG style;        // WS_VISIBLE, WS_CLIPSIBLINGS, WS_SAVEBITS, FS_DLGBORDER, FS_SCREENALIGN
    ULONG frameFlags;   // FCF_TITLEBAR, FCF_SYSMENU, ...
    PCSZ font;          // the dialog's own font; null for the system font
    PCDLGITEM items;
    ULONG count;
} DLGTEMPLATE, *PDLGTEMPLATE;

#define DLGITEMS(array) (array), (ULONG)(sizeof(array) / sizeof((array)[0]))

// Creates the dialog from template `id` of module `hmod` (0: the program) and answers its
// handle, or NULLHANDLE when the template is missing or a control cannot be made. WM_INITDLG is
// sent after all controls exist; the dialog is shown afterwards if its template says WS_VISIBLE.
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
// Same as WinLoadDlg from a template record the caller holds.
HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                           const DLGTEMPLATE* pdlgt, PVOID pCreateParams);
// Runs the dialog modally until WinDismissDlg and answers the dismiss value. Meanwhile the
// owner and the thread's other top-level windows are disabled, so input reaches only the
// dialog, while every message of the thread is still dispatched. A WM_QUIT ends the loop with
// DID_ERROR and stays queued for the program's own loop. The dialog is left in existence
// (hidden).
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
// WinLoadDlg + WinProcessDlg + WinDestroyWindow; DID_ERROR at once when loading fails.
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
// Hides the dialog and ends its modal loop with `ulResult`.
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG ulResult);
// Default processing of dialogs: WM_COMMAND dismisses with the command id, WM_CLOSE dismisses
// with DID_CANCEL, WM_INITDLG answers FALSE; the rest goes to the frame's processing.
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);

// Functions rather than macros, so that a call used as a statement draws no warning.
inline ULONG WinQueryButtonCheckstate(HWND hwndDlg, ULONG id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, id, BM_QUERYCHECK, MPVOID, MPVOID));
}
inline ULONG WinCheckButton(HWND hwndDlg, ULONG id, USHORT usCheckState) {
    return SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, id, BM_SETCHECK, MPFROMSHORT(usCheckState), MPVOID));
}

// ---- Message boxes -------------------------------------------------------------------------

// Buttons (one of).
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_BUTTONMASK 0x000F
#define MB_HELP 0x0010 // adds a Help button that sends WM_HELP to the box
// Icons (one of).
#define MB_NOICON 0x0000
#define MB_INFORMATION 0x0100
#define MB_ICONASTERISK MB_INFORMATION
#define MB_WARNING 0x0200
#define MB_ICONEXCLAMATION MB_WARNING
#define MB_ERROR 0x0300
#define MB_ICONHAND MB_ERROR
#define MB_CRITICAL MB_ERROR
#define MB_QUERY 0x0400
#define MB_ICONQUESTION MB_QUERY
#define MB_ICONMASK 0x0F00
// Default button.
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x1000
#define MB_DEFBUTTON3 0x2000
#define MB_DEFBUTTONMASK 0x3000
// Modality and frame.
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x4000
#define MB_MOVEABLE 0x8000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

// A modal box with the text word-wrapped and the box sized to it; answers the MBID_ of the
// button pressed, or MBID_ERROR. A null title gives "Error". `idWindow` is the box's window id
// (its help panel for the help hook).
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszTitle,
                             ULONG idWindow, ULONG flStyle);

// ---- Resources -----------------------------------------------------------------------------

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_DIALOG 5

// A bitmap of 8 bits per pixel with a 256-entry palette, laid out as GpiCreateBitmap takes it:
// rows bottom-up, each row padded to 4 bytes.
typedef struct _BITMAPRES {
    USHORT cx, cy;
    const ULONG* palette; // 256 entries 0x00RRGGBB
    const BYTE* bits;     // palette indices, row 0 at the bottom
} BITMAPRES;

// One image of an icon: 0xAARRGGBB pixels, top row first (as a desktop wants icons). A
// monochrome image (cBitCount 1) holds only black, white and clear pixels; a colour one has 32.
typedef struct _ICONIMAGE {
    USHORT cx, cy;
    USHORT cBitCount;
    const ULONG* argb;
} ICONIMAGE;

// An icon: its images, largest first, colour before monochrome.
typedef struct _ICONRES {
    ULONG count;
    const ICONIMAGE* images;
} ICONRES;

typedef struct _RESOURCEENTRY {
    ULONG type; // RT_DIALOG (DLGTEMPLATE), RT_BITMAP (BITMAPRES), RT_POINTER (ICONRES)
    ULONG id;
    const void* data; // the record of that type
} RESOURCEENTRY;

// Adds a table to module `hmod`'s resources; the table must outlive the program. Tables are
// searched in the order they were added; adding a table twice has no effect.
BOOL APIENTRY WinAddResourceTable(HMODULE hmod, const RESOURCEENTRY* entries, ULONG count);
// The record of resource (type, id) of module `hmod`, or null.
const void* APIENTRY WinQueryResource(HMODULE hmod, ULONG type, ULONG id);

#define RESOURCE_TABLE(entries)                                                                    \
    [[maybe_unused]] static const BOOL entries##Registered =                                       \
        WinAddResourceTable(NULLHANDLE, entries, (ULONG)(sizeof(entries) / sizeof((entries)[0])))

// An icon resource as a pointer handle. The handle is the address of its ICONRES record, so the
// window manager can hand the images to the desktop (WM_SETICON). NULLHANDLE when missing.
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
#define ICONRESFROMHPOINTER(hptr) ((const ICONRES*)(uintptr_t)(hptr))
