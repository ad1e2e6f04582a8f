// WC_BUTTON: push buttons (default, help-style, without pointer focus) and check boxes
// (automatic or not). A push button posts WM_COMMAND, or WM_HELP when it is help-style, to its
// owner; a check box sends WM_CONTROL (id, BN_CLICKED) after an automatic toggle.
#include "pm/dialogs/dlgstate.h"
#include "pm/dialogs/paint.h"

#include <cctype>

namespace os2::dlg {
namespace {

// State bits kept in the button's first window word.
constexpr ULONG kChecked = 0x0001;
// Pressed look. A push button swaps its edge colors and shifts its label; a check box only fills
// its square in another color.
constexpr ULONG kHilite = 0x0002;
// Set from button-down until button-up; pointer moves change kHilite only while this bit is set.
constexpr ULONG kTracking = 0x0004;

constexpr LONG kCheckSize = 12;
constexpr LONG kCheckGap = 5;

ULONG StateOf(HWND hwnd) {
    return WinQueryWindowULong(hwnd, 0);
}
// Sets or clears all the given bits and leaves the others alone: clearing kTracking | kHilite from
// 0x0007 leaves 0x0001, so a check mark survives. The repaint is asked for only when the word
// changes, so pointer moves that stay on one side of the edge draw nothing.
void SetState(HWND hwnd, ULONG bits, bool on) {
    ULONG state = StateOf(hwnd);
    ULONG next = on ? (state | bits) : (state & ~bits);
    if (next != state) {
        WinSetWindowULong(hwnd, 0, next);
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
}

ULONG StyleOf(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}
bool IsCheckBox(HWND hwnd) {
    // The primary style is a number within a mask, not a set of flags, so it has to be compared as
    // a whole.
    ULONG kind = StyleOf(hwnd) & BS_PRIMARYSTYLES;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

HWND OwnerOf(HWND hwnd) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    return owner ? owner : WinQueryWindow(hwnd, QW_PARENT);
}

// Pointer, space bar and BM_CLICK all end here, so the enabled test covers each of them.
void Click(HWND hwnd, BOOL byPointer) {
    if (!WinIsWindowEnabled(hwnd)) {
        return;
    }
    ULONG style = StyleOf(hwnd);
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    if (IsCheckBox(hwnd)) {
        if ((style & BS_PRIMARYSTYLES) == BS_AUTOCHECKBOX) {
            // Toggle before notifying, so an owner that asks BM_QUERYCHECK while handling
            // WM_CONTROL gets the new state. A plain BS_CHECKBOX is notified too, but its mark
            // changes only through BM_SETCHECK.
            SetState(hwnd, kChecked, !(StateOf(hwnd) & kChecked));
        }
        WinSendMsg(OwnerOf(hwnd), WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
        return;
    }
    ULONG msg = (style & BS_HELP) ? WM_HELP : WM_COMMAND;
    // Posted, not sent: this returns before the owner acts, so a dialog is not dismissed while its
    // button is still handling the input.
    WinPostMsg(OwnerOf(hwnd), msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, byPointer));
}

bool Inside(HWND hwnd, MPARAM mp1) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    // With the pointer captured, coordinates can be negative. The cast keeps -3 as -3 instead of
    // 65533. Right and top edges are exclusive: a width of 80 accepts 0 to 79.
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= rcl.xLeft && x < rcl.xRight && y >= rcl.yBottom && y < rcl.yTop;
}

void PaintPushButton(HWND hwnd, HPS hps, const RECTL& all) {
    ULONG style = StyleOf(hwnd);
    ULONG state = StateOf(hwnd);
    bool pressed = state & kHilite;
    RECTL r = all;
    FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yTop, SYSCLR_BUTTONMIDDLE);
    // The default button is drawn heavier: a dark outline of two pels around its edge.
    if (style & BS_DEFAULT) {
        DrawEdge(hps, r, 2, SYSCLR_BUTTONDEFAULT, SYSCLR_BUTTONDEFAULT);
        r = {r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
    } else {
        DrawFrame(hps, r, SYSCLR_BUTTONDARK);
        r = {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    }
    if (pressed) {
        DrawEdge(hps, r, 2, SYSCLR_BUTTONDARK, SYSCLR_BUTTONLIGHT);
    } else {
        DrawEdge(hps, r, 2, SYSCLR_BUTTONLIGHT, SYSCLR_BUTTONDARK);
    }
    // Keeps the label clear of the two-pel edge. In an 80 by 24 button without BS_DEFAULT, r is
    // (1, 1, 79, 23) and the text gets (3, 3, 77, 21).
    RECTL text = {r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
    if (pressed) {
        // The origin is at the bottom left, so lowering y moves the label down: one pel right and
        // one down while pressed.
        text.xLeft += 1, text.xRight += 1, text.yBottom -= 1, text.yTop -= 1;
    }
    ULONG flags = DT_CENTER | DT_VCENTER | DT_MNEMONIC;
    if (!WinIsWindowEnabled(hwnd)) {
        flags |= DT_HALFTONE;
    }
    std::string label = WindowText(hwnd);
    WinDrawText(hps, static_cast<LONG>(label.size()), label.c_str(), &text, SYSCLR_WINDOWTEXT,
                SYSCLR_BUTTONMIDDLE, flags);
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
        SIZEL extent = TextExtent(hps, label, DT_MNEMONIC);
        // Finds where the centered label starts: between 3 and 77, a label 30 wide starts at (80 -
        // 30) / 2 = 25, and the focus frame spans 23 to 57. As this uses the shifted text
        // rectangle, the frame moves with a pressed label.
        LONG cx = (text.xLeft + text.xRight - extent.cx) / 2;
        LONG cy = (text.yBottom + text.yTop - extent.cy) / 2;
        // The limits keep the frame of a long label from running over the button's edge.
        RECTL focus = {std::max(r.xLeft + 2, cx - 2), std::max(r.yBottom + 2, cy - 1),
                       std::min(r.xRight - 2, cx + extent.cx + 2),
                       std::min(r.yTop - 2, cy + extent.cy + 1)};
        DrawFocusFrame(hps, focus);
    }
}

void PaintCheckBox(HWND hwnd, HPS hps, const RECTL& r) {
    ULONG state = StateOf(hwnd);
    FillBox(hps, r.xLeft, r.yBottom, r.xRight, r.yTop, SYSCLR_DIALOGBACKGROUND);
    // Centers the square vertically: in a height of 20 it runs from 4 to 16. Below 12 the offset
    // turns negative and the square overhangs the window.
    LONG boxY = r.yBottom + (r.yTop - r.yBottom - kCheckSize) / 2;
    RECTL box = {r.xLeft + 1, boxY, r.xLeft + 1 + kCheckSize, boxY + kCheckSize};
    DrawEdge(hps, box, 1, SYSCLR_BUTTONDARK, SYSCLR_BUTTONLIGHT);
    FillBox(hps, box.xLeft + 1, box.yBottom + 1, box.xRight - 1, box.yTop - 1,
            (state & kHilite) ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD);
    if (state & kChecked) {
        // A tick, two pels thick.
        GpiSetColor(hps, SYSCLR_WINDOWTEXT);
        // The second pass repeats the stroke one pel higher. For a square at (1, 4) the first pass
        // runs (4, 10), (6, 7), (10, 13).
        for (LONG t = 0; t < 2; ++t) {
            POINTL a = {box.xLeft + 3, box.yBottom + 6 + t};
            POINTL b = {box.xLeft + 5, box.yBottom + 3 + t};
            POINTL c = {box.xRight - 3, box.yTop - 3 + t};
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            GpiLine(hps, &c);
        }
    }
    std::string label = WindowText(hwnd);
    RECTL text = {box.xRight + kCheckGap, r.yBottom, r.xRight, r.yTop};
    ULONG flags = DT_LEFT | DT_VCENTER | DT_MNEMONIC;
    if (!WinIsWindowEnabled(hwnd)) {
        flags |= DT_HALFTONE;
    }
    WinDrawText(hps, static_cast<LONG>(label.size()), label.c_str(), &text, SYSCLR_WINDOWSTATICTEXT,
                SYSCLR_DIALOGBACKGROUND, flags);
    if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
        SIZEL extent = TextExtent(hps, label, DT_MNEMONIC);
        LONG cy = (r.yBottom + r.yTop - extent.cy) / 2;
        // Starts two pels inside the five-pel gap, so the frame does not touch the square.
        RECTL focus = {text.xLeft - 2, std::max(r.yBottom, cy - 1),
                       std::min(r.xRight, text.xLeft + extent.cx + 2),
                       std::min(r.yTop, cy + extent.cy + 1)};
        DrawFocusFrame(hps, focus);
    }
}

void Paint(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    if (IsCheckBox(hwnd)) {
        PaintCheckBox(hwnd, hps, r);
    } else {
        PaintPushButton(hwnd, hps, r);
    }
    WinEndPaint(hps);
}

bool IsSpace(MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    // The space bar counts whether it arrives as a virtual key or as a character.
    return ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
           ((flags & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
}

} // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        WinSetWindowULong(hwnd, 0, 0);
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        Paint(hwnd);
        return MRFROMLONG(0);
    case WM_QUERYDLGCODE:
        if (IsCheckBox(hwnd)) {
            return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
        }
        // Read from the live style, so a BM_SETDEFAULT changes at once which button Enter presses
        // in PressEnterButton.
        return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON |
                          ((StyleOf(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    case WM_MATCHMNEMONIC: {
        char mnemonic = MnemonicOf(WindowText(hwnd));
        char ch = static_cast<char>(std::tolower(CHAR1FROMMP(mp1)));
        // The first test keeps a label without a mnemonic from matching a zero character.
        return MRFROMLONG(mnemonic && mnemonic == ch);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: // a quick second click is a click all the same
        if (!WinIsWindowEnabled(hwnd)) {
            return MRFROMLONG(TRUE);
        }
        if (!(StyleOf(hwnd) & BS_NOPOINTERFOCUS)) {
            WinSetFocus(HWND_DESKTOP, hwnd);
        }
        // Capture brings the button-up here even when the pointer is released outside, which ends
        // the tracking.
        WinSetCapture(HWND_DESKTOP, hwnd);
        SetState(hwnd, kTracking | kHilite, true);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        if (StateOf(hwnd) & kTracking) {
            SetState(hwnd, kHilite, Inside(hwnd, mp1));
        }
        break;
    case WM_BUTTON1UP:
        if (StateOf(hwnd) & kTracking) {
            bool inside = Inside(hwnd, mp1);
            // Tracking ends before the capture is released and the click is reported, so the owner
            // finds the button no longer pressed.
            SetState(hwnd, kTracking | kHilite, false);
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            }
            if (inside) {
                Click(hwnd, TRUE);
            }
        }
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (IsSpace(mp1, mp2)) {
            // The click comes on key-down; the key-up is consumed as well, so it does not reach
            // the owner.
            if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) {
                Click(hwnd, FALSE);
            }
            return MRFROMLONG(TRUE);
        }
        // Everything else is the dialog's: Tab, Enter, Esc, mnemonics.
        return WinSendMsg(OwnerOf(hwnd), WM_CHAR, mp1, mp2);
    case WM_SETFOCUS:
    case WM_ENABLE:
    case WM_SETWINDOWPARAMS:
    case WM_PRESPARAMCHANGED:
        // Focus, enabling, text and fonts are not in the state word, so SetState would not notice
        // them; the repaint is requested here.
        WinInvalidateRect(hwnd, nullptr, FALSE);
        break;
    case BM_CLICK:
        Click(hwnd, LONGFROMMP(mp1) ? TRUE : FALSE);
        return MRFROMLONG(0);
    case BM_QUERYCHECK:
        return MRFROMLONG((StateOf(hwnd) & kChecked) ? 1 : 0);
    case BM_SETCHECK: {
        LONG previous = (StateOf(hwnd) & kChecked) ? 1 : 0;
        // Any nonzero value checks the box. The owner gets no WM_CONTROL, so it can call this from
        // its own handler without a loop.
        SetState(hwnd, kChecked, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(previous);
    }
    case BM_QUERYHILITE:
        return MRFROMLONG((StateOf(hwnd) & kHilite) ? TRUE : FALSE);
    case BM_SETHILITE: {
        LONG previous = (StateOf(hwnd) & kHilite) ? TRUE : FALSE;
        SetState(hwnd, kHilite, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(previous);
    }
    case BM_SETDEFAULT:
        // The last argument is the mask: only BS_DEFAULT changes and the other style bits stay.
        WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace os2::dlg
