// The question box's dialog procedure and ShowQuery (see query.h).
#include "query.h"

#include "insres.h"

ULONG CurrentHelpPanel = 0;

namespace {

bool HasLabel(PCSZ label) {
    return label && label[0] != '\0';
}

// Height in pixels of `text` laid out in the width of the text field, line by line, as the
// field will show it.
LONG MeasureText(HWND hwnd, HPS hps, PCSZ text) {
    LONG height = 0;
    PCSZ position = text;
    while (*position != '\0') {
        RECTL line;
        WinQueryWindowRect(WinWindowFromID(hwnd, IDT_QUERY_TEXT), &line);
        LONG taken = WinDrawText(hps, -1, position, &line, 0, 0,
                                 DT_WORDBREAK | DT_TEXTATTRS | DT_QUERYEXTENT);
        if (taken == 0)
            break;
        height += line.yTop - line.yBottom;
        position += taken;
    }
    return height;
}

void InitQuery(HWND hwnd, const QuerySpec* query) {
    HPS hps = WinGetPS(hwnd);
    WinSetWindowText(hwnd, query->title);
    if (HasLabel(query->button1))
        WinSetDlgItemText(hwnd, IDB_QUERY_BUTTON1, query->button1);
    else
        WinShowWindow(WinWindowFromID(hwnd, IDB_QUERY_BUTTON1), FALSE);
    if (HasLabel(query->button2))
        WinSetDlgItemText(hwnd, IDB_QUERY_BUTTON2, query->button2);
    else
        WinShowWindow(WinWindowFromID(hwnd, IDB_QUERY_BUTTON2), FALSE);

    PCSZ text = query->text ? query->text : "";
    LONG height = MeasureText(hwnd, hps, text);
    WinReleasePS(hps);

    HWND field = WinWindowFromID(hwnd, IDT_QUERY_TEXT);
    RECTL fieldRect;
    WinQueryWindowRect(field, &fieldRect);
    LONG fieldWidth = fieldRect.xRight - fieldRect.xLeft;
    LONG growth = height - (fieldRect.yTop - fieldRect.yBottom);
    WinSetWindowPos(field, NULLHANDLE, 0, 0, fieldWidth, height, SWP_SIZE);
    WinSetWindowText(field, text);

    // The box grows or shrinks upwards: buttons and text keep their places in it.
    RECTL box;
    WinQueryWindowRect(hwnd, &box);
    LONG boxWidth = box.xRight - box.xLeft;
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, boxWidth, box.yTop - box.yBottom + growth, SWP_SIZE);
    WinSetWindowPos(hwnd, NULLHANDLE, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - boxWidth, 0, 0,
                    0, SWP_MOVE);

    CurrentHelpPanel = query->helpPanel;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDB_QUERY_BUTTON1));
    WinShowWindow(hwnd, TRUE);
}

// A box without answer buttons closes on the cancel command: otherwise nothing could ever
// close it and the installer would stay behind it.
bool HasNoAnswer(HWND hwnd) {
    return !WinIsWindowVisible(WinWindowFromID(hwnd, IDB_QUERY_BUTTON1)) &&
           !WinIsWindowVisible(WinWindowFromID(hwnd, IDB_QUERY_BUTTON2));
}

} // namespace

MRESULT EXPENTRY QueryDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        InitQuery(hwnd, static_cast<const QuerySpec*>(PVOIDFROMMP(mp2)));
        return MRFROMLONG(TRUE);

    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        if (id == IDB_QUERY_BUTTON1 || id == IDB_QUERY_BUTTON2)
            WinDismissDlg(hwnd, id);
        else if (id == DID_CANCEL && HasNoAnswer(hwnd))
            WinDismissDlg(hwnd, DID_CANCEL);
        HWND help = WinQueryHelpInstance(hwnd);
        if (help != NULLHANDLE)
            WinSendMsg(help, HM_DISMISS_WINDOW, MPVOID, MPVOID);
        return MRFROMLONG(TRUE);
    }

    case WM_CLOSE:
        // Close from the system menu is the cancel command, never a dismissal of its own.
        WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMLONG(0);

    case WM_DESTROY:
        CurrentHelpPanel = 0;
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG ShowQuery(HWND owner, const QuerySpec* query) {
    InstallerResourcesLinked();
    return WinDlgBox(HWND_DESKTOP, owner, QueryDlgProc, NULLHANDLE, IDD_QUERY,
                     const_cast<QuerySpec*>(query));
}
