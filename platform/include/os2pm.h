// The window manager's API: anchor blocks and message queues, window classes and windows,
// standard frames with their title bar, system menu and close button, menus, painting and
// scrolling, timers, input messages, system values and the window-position store.
//
// Window coordinates have their origin at a window's bottom-left corner, y grows upwards;
// rectangles are inclusive at the bottom-left and exclusive at the top-right.
// Messages of the window manager lie below 0x0100; programs number their own from WM_USER.
#pragma once

#include "os2def.h"

// ---- Messages ------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001 // mp1 control data, mp2 PCREATESTRUCT; return TRUE to abort
#define WM_DESTROY 0x0002
#define WM_PAINT 0x0003
#define WM_TIMER 0x0004    // mp1 timer id
#define WM_MOVE 0x0005     // to CS_MOVENOTIFY windows when their desktop position changes
#define WM_SIZE 0x0006     // mp1 old (cx, cy), mp2 new (cx, cy)
#define WM_SHOW 0x0007     // mp1 TRUE when shown
#define WM_ENABLE 0x0008   // mp1 TRUE when enabled
#define WM_ACTIVATE 0x0009 // mp1 TRUE when activated, mp2 the window
#define WM_SETFOCUS 0x000A // mp1 the other window, mp2 TRUE when receiving focus
#define WM_CLOSE 0x000B
#define WM_QUIT 0x000C
#define WM_COMMAND 0x000D         // mp1 (id, 0), mp2 (CMDSRC_*, TRUE if by pointer)
#define WM_SYSCOMMAND 0x000E      // as WM_COMMAND with an SC_* id
#define WM_HELP 0x000F            // as WM_COMMAND
#define WM_CONTROL 0x0010         // mp1 (id, notify code), mp2 control data
#define WM_CHAR 0x0011            // mp1 (KC_* flags, repeat, scan code), mp2 (char, VK_* key)
#define WM_ERASEBACKGROUND 0x0012 // mp1 HPS, mp2 PRECTL; TRUE asks the frame to erase
#define WM_SETWINDOWPARAMS 0x0013 // mp1 PWNDPARAMS: sent after the window text changed
#define WM_QUERYWINDOWPARAMS 0x0014
#define WM_PRESPARAMCHANGED 0x0015 // mp1 the PP_* id that changed
#define WM_ADJUSTWINDOWPOS 0x0016  // mp1 PSWP of the coming change
#define WM_INITMENU 0x0017         // mp1 menu id, mp2 menu window, before a menu opens
#define WM_MENUEND 0x0018
#define WM_SETICON 0x0019     // mp1 HPOINTER of the frame's icon (WinLoadPointer)
#define WM_QUERYICON 0x001A   // answers the frame's HPOINTER
#define WM_MOUSEMOVE 0x0020   // mouse messages: mp1 (x, y) in window coordinates,
#define WM_BUTTON1DOWN 0x0021 // mp2 (hit-test, KC_* flags)
#define WM_BUTTON1UP 0x0022
#define WM_BUTTON1DBLCLK 0x0023
#define WM_BUTTON2DOWN 0x0024
#define WM_BUTTON2UP 0x0025
#define WM_BUTTON2DBLCLK 0x0026
#define WM_BUTTON3DOWN 0x0027
#define WM_BUTTON3UP 0x0028
#define WM_BUTTON3DBLCLK 0x0029

// Menu messages.
#define MM_INSERTITEM 0x0040 // mp1 PMENUITEM, mp2 text; returns the position or MIT_ERROR
#define MM_DELETEITEM 0x0041 // mp1 (id, include submenus)
#define MM_QUERYITEM 0x0042  // mp1 (id, include submenus), mp2 PMENUITEM; TRUE if found
#define MM_SETITEM 0x0043
#define MM_QUERYITEMCOUNT 0x0044
#define MM_ITEMIDFROMPOSITION 0x0045  // mp1 position; the id or MID_ERROR
#define MM_ITEMPOSITIONFROMID 0x0046  // mp1 (id, include submenus); the position or MIT_NONE
#define MM_QUERYITEMTEXT 0x0047       // mp1 (id, buffer size), mp2 buffer; the length
#define MM_QUERYITEMTEXTLENGTH 0x0048 // mp1 id
#define MM_SETITEMTEXT 0x0049         // mp1 id, mp2 text
#define MM_SETITEMATTR 0x004A         // mp1 (id, include submenus), mp2 (mask, values)
#define MM_QUERYITEMATTR 0x004B       // mp1 (id, include submenus), mp2 mask

#define WM_USER 0x1000

// WM_COMMAND sources.
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// ---- Queues --------------------------------------------------------------------------------

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time; // milliseconds
    POINTL ptl; // pointer position on the desktop when posted
    ULONG reserved;
} QMSG, *PQMSG;

#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

// Fails (null) when no display can be opened; the reason goes to standard error.
HAB APIENTRY WinInitialize(ULONG flOptions);
// FALSE also when the display went away while the program ran (every message loop then got
// WM_QUIT): the program ends with a non-zero status, so that its caller sees it.
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
// Blocks until a message passes the filter; FALSE when it is WM_QUIT.
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                         ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
// Safe from any thread, also one without a queue. FALSE for an invalid window.
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG APIENTRY WinGetLastError(HAB hab);

// WinGetLastError codes.
#define PMERR_OK 0
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HAB 0x1002
#define PMERR_NO_MSG_QUEUE 0x1003
#define PMERR_INVALID_PARAMETER 0x1004
#define PMERR_CLASS_NOT_FOUND 0x1005
#define PMERR_QUEUE_FULL 0x1006
#define PMERR_NO_TIMER 0x1007
#define PMERR_NOT_SAME_THREAD 0x1008

// ---- Window classes and windows ------------------------------------------------------------

// Window styles (high half; the low half belongs to each class: FS_, BS_, SS_, ...).
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
#define WS_GROUP 0x00020000UL
#define WS_TABSTOP 0x00010000UL

// Class styles. Those named like a window style give every window of the class that style.
#define CS_CLIPCHILDREN WS_CLIPCHILDREN
#define CS_CLIPSIBLINGS WS_CLIPSIBLINGS
#define CS_PARENTCLIP WS_PARENTCLIP
#define CS_SAVEBITS WS_SAVEBITS
#define CS_SYNCPAINT WS_SYNCPAINT
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000002UL
#define CS_HITTEST 0x00000004UL
#define CS_PUBLIC 0x00000008UL
#define CS_FRAME 0x00000010UL

// Predefined classes of the window manager. Controls (buttons, statics) are in os2dlg.h.
#define WC_FRAME ((PCSZ) "#Frame")
#define WC_TITLEBAR ((PCSZ) "#TitleBar")
#define WC_MENU ((PCSZ) "#Menu")

typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// Control data of a WC_FRAME made with WinCreateWindow.
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags; // FCF_*
    HMODULE hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// Window parameters (WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS).
typedef struct _WNDPARAMS {
    ULONG fsStatus; // WPM_*
    ULONG cchText;
    PCSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004

// Special windows.
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
// WM_CREATE is sent inside the call; TRUE from it destroys the window and returns null.
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams);
// WM_DESTROY goes to the window first, then to its children; a frame also destroys the
// windows it owns. The handle is invalid afterwards and not reused soon.
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp); // returns the previous procedure
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);

// Window words: byte offsets from 0, or one of the QW*_ indices below. A pointer fits in any
// 4-byte slot, so a class with 4 bytes of window words keeps one pointer at offset 0.
#define QWL_USER 0 // the application's slot of the predefined classes
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
#define QWS_USER 0
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

// Relatives.
#define QW_NEXT 0 // next sibling below in z-order
#define QW_PREV 1
#define QW_TOP 2 // topmost child
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);

// Position and size.
typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0200
#define SWP_MAXIMIZE 0x0400
#define SWP_RESTORE 0x0800

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prcl);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd); // the window and all its ancestors are shown
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);

// Text. WinSetWindowText sends WM_SETWINDOWPARAMS afterwards so the window can redraw.
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);

// Focus, activation and capture.
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd); // null releases
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

// ---- Presentation parameters ---------------------------------------------------------------

#define PP_FOREGROUNDCOLOR 1L // RGB
#define PP_BACKGROUNDCOLOR 2L
#define PP_FOREGROUNDCOLORINDEX 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_FONTNAMESIZE 5L // "12.Tms Rmn", with its terminating zero
#define PP_USER 0x8000L

#define QPF_NOINHERIT 0x0001 // do not look at the owner chain
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008

// A packed list of parameters, as dialog templates and WinCreateWindow take them.
typedef struct _PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[1];
} PARAM, *PPARAM;
typedef struct _PRESPARAMS {
    ULONG cb; // bytes of aparam
    PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Looks for id1, then id2 (0 = none); returns bytes copied, 0 if neither is set.
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs);

// ---- Standard frames -----------------------------------------------------------------------

#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
#define FCF_HIDEBUTTON 0x00080000UL
#define FCF_CLOSEBUTTON 0x00100000UL
#define FCF_AUTOICON 0x00200000UL
#define FCF_STANDARD                                                                               \
    (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_ICON |              \
     FCF_ACCELTABLE | FCF_SHELLPOSITION | FCF_TASKLIST)

// Frame styles (low half of a WC_FRAME's style; dialog templates use them).
#define FS_ICON 0x0001UL
#define FS_ACCELTABLE 0x0002UL
#define FS_SHELLPOSITION 0x0004UL
#define FS_TASKLIST 0x0008UL
#define FS_NOBYTEALIGN 0x0010UL
#define FS_NOMOVEWITHOWNER 0x0020UL
#define FS_SYSMODAL 0x0040UL
#define FS_DLGBORDER 0x0080UL
#define FS_BORDER 0x0100UL
#define FS_SCREENALIGN 0x0200UL
#define FS_MOUSEALIGN 0x0400UL
#define FS_SIZEBORDER 0x0800UL
#define FS_AUTOICON 0x1000UL
#define FS_STANDARD (FS_ICON | FS_ACCELTABLE | FS_SHELLPOSITION | FS_TASKLIST)

// Frame controls.
#define FID_CLIENT 0x8001
#define FID_TITLEBAR 0x8002
#define FID_SYSMENU 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLOSEBUTTON 0x8008

// Creates a frame with the controls of *pflCreateFlags and, with a client class, a client
// (id FID_CLIENT) whose WM_CREATE runs inside the call.
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                 PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                 HMODULE hmod, ULONG idResources, PHWND phwndClient);
// fClient TRUE: frame rectangle to the client rectangle it holds; FALSE: the reverse.
BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);

// System commands (WM_SYSCOMMAND ids; also the ids of the system menu's items).
#define SC_SIZE 0x8101
#define SC_MOVE 0x8102
#define SC_MINIMIZE 0x8103
#define SC_MAXIMIZE 0x8104
#define SC_CLOSE 0x8105
#define SC_NEXT 0x8106
#define SC_APPMENU 0x8107
#define SC_SYSMENU 0x8108
#define SC_RESTORE 0x8109
#define SC_HIDE 0x810A
#define SC_TASKMANAGER 0x810B

// ---- Menus ---------------------------------------------------------------------------------

typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0020
#define MIS_HELP 0x0040
#define MIS_STATIC 0x0080
#define MIS_BREAK 0x0100

#define MIA_NODISMISS 0x0001
#define MIA_FRAMED 0x0002
#define MIA_CHECKED 0x0004
#define MIA_DISABLED 0x0008
#define MIA_HILITED 0x0010

#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_ERROR ((SHORT)-2)
#define MIT_MEMERROR ((SHORT)-3)
#define MID_NONE ((USHORT)0xFFFF)
#define MID_ERROR ((USHORT)0xFFFF)

// ---- Painting ------------------------------------------------------------------------------

BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl); // FALSE when nothing is invalid
// A space clipped to the update region; the region is cleared. prclPaint gets its bounds.
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
// A space for the whole window (minus children with WS_CLIPCHILDREN); validates nothing.
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATERGN 0x0002
// Moves the pixels of prclScroll (null: the window) by dx right and dy up, clipped to prclClip.
// The area it could not fill from inside the window goes to hrgnUpdate and prclUpdate;
// returns its complexity (RGN_NULL, RGN_RECT, RGN_COMPLEX; RGN_ERROR on a bad window).
LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll,
                              const RECTL* prclClip, HRGN hrgnUpdate, PRECTL prclUpdate, ULONG fs);

// ---- Timers and alarms ---------------------------------------------------------------------

// Returns the timer id (a new one when hwnd is null), 0 when no timer can be started.
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

// ---- Keyboard ------------------------------------------------------------------------------

#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08 // the main Enter key
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E // Enter of the number pad
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_MENU VK_F10

// ---- System values -------------------------------------------------------------------------

#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1 // milliseconds
#define SV_CXDBLCLK 2   // pixels the pointer may move between the clicks
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 7
#define SV_CXSCREEN 8
#define SV_CYSCREEN 9
#define SV_CXBORDER 10
#define SV_CYBORDER 11
#define SV_CXDLGFRAME 12
#define SV_CYDLGFRAME 13
#define SV_CYTITLEBAR 14
#define SV_CXMINMAXBUTTON 15
#define SV_CYMINMAXBUTTON 16
#define SV_CYMENU 17
#define SV_CXICON 18
#define SV_CYICON 19
#define SV_CXPOINTER 20
#define SV_CYPOINTER 21
#define SV_CMOUSEBUTTONS 22
#define SV_CXVSCROLL 23
#define SV_CYHSCROLL 24
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// ---- Window-position store -----------------------------------------------------------------

// Position, size, state and presentation parameters under (application, key) of the profile.
BOOL APIENTRY WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
// FALSE, and nothing changed, when the profile holds no entry.
BOOL APIENTRY WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
