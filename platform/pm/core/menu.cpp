// Menus: the system menu of frames and its pull-down.
//
// FID_SYSMENU is a menu with one item, the system-menu button, whose submenu is the pull-down
// with the standard items. The pull-down is a top-level window of its own while it is open; it
// takes the pointer and the keyboard, and a choice is posted to the menu's owner (the frame):
// WM_SYSCOMMAND for items with MIS_SYSCOMMAND, WM_HELP for MIS_HELP, WM_COMMAND otherwise.
#include "hooks.h"
#include "wm.h"

#include "gpi/ps_target.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace os2::pm {

namespace {

constexpr ULONG kMenuTitleButton = 0x0001; // menu style: the system-menu button of a frame
constexpr LONG kItemHeight = 20;
constexpr LONG kSeparatorHeight = 6;
constexpr LONG kMargin = 8;

// Holds the caller's MENUITEM beside a private copy of its text. The text is one raw string with
// label, '~' before the mnemonic and, after a tab, the accelerator, as in "~Close\tAlt+F4". Label,
// Accelerator and Mnemonic each cut out their part when it is needed.
struct Item {
    MENUITEM mi{};
    std::string text;
};

// Both kinds of menu window carry this state. The button uses only its items; highlight, focus and
// press tracking matter on the pull-down, and they are reset or read on the assumption that `open`
// tells whether it is showing.
struct Menu : WindowData {
    std::vector<Item> items;
    // Index into `items`, or -1 when nothing is highlighted.
    int hilite = -1;
    // The window that had the focus when the pull-down opened; it gets the focus back on closing
    // unless this has been set to 0 first.
    HWND focusBefore = 0;
    bool open = false;
    bool pressArmed = false; // the button press that opened it is still down
    bool dragged = false;    // and the pointer has moved since
    POINTL pressAt{};
};

Menu* MenuOf(HWND hwnd) {
    return DataOf<Menu>(hwnd);
}

// Returns the first match, so with duplicate ids the later items can't be reached by id. Submenus
// are not searched.
int FindItem(const Menu& m, USHORT id) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].mi.id == id)
            return static_cast<int>(i);
    return -1;
}

// The menu holding item `id`: this one or, when asked, one of its submenus.
HWND MenuWithItem(HWND hwnd, USHORT id, bool submenus) {
    // The menu's own items are checked before the search goes down, depth first, so an id used at
    // two levels resolves to the outer one. Submenu links must not form a loop, or a search for an
    // absent id would not end.
    Menu* m = MenuOf(hwnd);
    if (!m)
        return 0;
    if (FindItem(*m, id) >= 0)
        return hwnd;
    if (!submenus)
        return 0;
    for (const Item& it : m->items)
        if (it.mi.hwndSubMenu)
            if (HWND found = MenuWithItem(it.mi.hwndSubMenu, id, true))
                return found;
    return 0;
}

std::string Label(const std::string& text) {
    // Without a tab, find gives npos and substr keeps the whole text. "~Close\tAlt+F4" becomes
    // "Close", the form used for measuring, since '~' takes no room on screen.
    auto tab = text.find('\t');
    std::string s = text.substr(0, tab);
    s.erase(std::remove(s.begin(), s.end(), '~'), s.end());
    return s;
}

std::string Accelerator(const std::string& text) {
    auto tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char Mnemonic(const std::string& text) {
    // The letter after the first '~', in lower case: "Mi~nimize" gives 'n'. The result is 0 when
    // there is no '~' or nothing follows it. The cast to unsigned char keeps tolower defined for
    // characters above 127.
    auto t = text.find('~');
    if (t == std::string::npos || t + 1 >= text.size())
        return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[t + 1])));
}

LONG ItemHeight(const Item& it) {
    return (it.mi.afStyle & MIS_SEPARATOR) ? kSeparatorHeight : kItemHeight;
}

// Guards every way of highlighting or choosing an item. Separators and static items are ruled out
// by style, disabled ones by attribute.
bool Selectable(const Item& it) {
    return !(it.mi.afStyle & (MIS_SEPARATOR | MIS_STATIC)) && !(it.mi.afAttribute & MIA_DISABLED);
}

// Item rectangles of a pull-down, top item first.
std::vector<RECTL> ItemRects(const Menu& m, LONG cx, LONG cy) {
    std::vector<RECTL> rects;
    // Window coordinates grow upward, so the first item starts 2 pels under the top edge and `top`
    // goes down. With cy = 50 an ordinary first item spans 28 to 48 and a separator after it 22 to
    // 28. There is one rectangle per item, so indexes match `items`.
    LONG top = cy - 2;
    for (const Item& it : m.items) {
        LONG h = ItemHeight(it);
        rects.push_back(RECTL{2, top - h, cx - 2, top});
        top -= h;
    }
    return rects;
}

SIZEL PullDownSize(const Menu& m) {
    // The starting height of 4 is the 2 pels that ItemRects leaves at the top plus 2 at the
    // bottom. Six ordinary items and one separator make 4 + 120 + 6 = 130.
    LONG labels = 0, accels = 0, height = 4;
    for (const Item& it : m.items) {
        height += ItemHeight(it);
        if (it.mi.afStyle & MIS_SEPARATOR)
            continue;
        labels = std::max<LONG>(labels, gpi::TextWidth("", Label(it.text)));
        accels = std::max<LONG>(accels, gpi::TextWidth("", Accelerator(it.text)));
    }
    // The accelerator column and its gap count only if some item has one. Labels of 60 and
    // accelerators of 40 give 4 + 8 + 60 + (24 + 40) + 8 = 144; labels of 60 alone give 80.
    LONG width = 4 + kMargin + labels + (accels ? 3 * kMargin + accels : 0) + kMargin;
    return SIZEL{std::max<LONG>(width, 80), height};
}

// Uses the same ItemRects as the painting, so what is hit is what is drawn. Separators and
// disabled items are returned too, so callers must check Selectable; -1 means the border or a
// point outside.
int ItemAt(HWND hwnd, const Menu& m, SHORT x, SHORT y) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    auto rects = ItemRects(m, r.xRight, r.yTop);
    for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom &&
            y < rects[i].yTop)
            return static_cast<int>(i);
    return -1;
}

void SetHilite(HWND hwnd, Menu& m, int index) {
    // Pointer moves within one item end here, so they cause no repaint.
    if (m.hilite == index)
        return;
    m.hilite = index;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void ClosePullDown(HWND hwnd) {
    Menu* m = MenuOf(hwnd);
    if (!m || !m->open)
        return;
    // `open` is cleared before anything below runs. Moving the focus away makes this window handle
    // WM_SETFOCUS, and that handler would close the menu a second time if it still saw it open.
    m->open = false;
    m->hilite = -1;
    // The capture is given up only if the pull-down still has it, so another window's capture is
    // left alone.
    if (WinQueryCapture(HWND_DESKTOP) == hwnd)
        WinSetCapture(HWND_DESKTOP, 0);
    WinShowWindow(hwnd, FALSE);
    // The handle is taken out of the menu first, then checked, because the window may have been
    // destroyed while the menu was open.
    HWND back = m->focusBefore;
    m->focusBefore = 0;
    if (IsValid(back))
        WinSetFocus(HWND_DESKTOP, back);
    // Sent, not posted, so the owner has handled the end of the menu before this returns, and
    // before Choose posts the command.
    if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
        WinSendMsg(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                   MPFROMHWND(hwnd));
}

void Choose(HWND hwnd, int index, bool byPointer) {
    Menu* m = MenuOf(hwnd);
    // An index of -1, as from Enter with no highlight, or an item that can't be chosen leaves the
    // menu open and posts nothing.
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()) ||
        !Selectable(m->items[index]))
        return;
    // The item is copied and the owner looked up before closing, because closing sends messages
    // whose handlers may change the items.
    MENUITEM mi = m->items[index].mi;
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    ClosePullDown(hwnd);
    // MIS_SYSCOMMAND is tested first, so an item that also has MIS_HELP sends WM_SYSCOMMAND.
    ULONG msg = (mi.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                : (mi.afStyle & MIS_HELP)     ? WM_HELP
                                              : WM_COMMAND;
    if (owner)
        WinPostMsg(owner, msg, MPFROMSHORT(mi.id), MPFROM2SHORT(CMDSRC_MENU, byPointer));
}

void MoveHilite(HWND hwnd, Menu& m, int step) {
    int n = static_cast<int>(m.items.size());
    if (n == 0)
        return;
    int i = m.hilite;
    // At most n steps are tried, so a menu with nothing selectable keeps its highlight instead of
    // looping forever. With 7 items, going down from 4 past a separator at 5 lands on 6; one more
    // step wraps, (6 + 1 + 7) % 7 = 0.
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (i < 0)
            i = 0;
        if (Selectable(m.items[i])) {
            SetHilite(hwnd, m, i);
            return;
        }
    }
}

void PaintPullDown(HWND hwnd, const Menu& m) {
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, SYSCLR_MENU);
    WinDrawBorder(hps, &r, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_STANDARD);
    auto rects = ItemRects(m, r.xRight, r.yTop);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const Item& it = m.items[i];
        RECTL ir = rects[i];
        if (it.mi.afStyle & MIS_SEPARATOR) {
            GpiSetColor(hps, SYSCLR_BUTTONDARK);
            // The line runs through the middle of the separator's rectangle: for x from 2 to 98
            // and y from 22 to 28 it goes from (4, 25) to (95, 25).
            POINTL a{ir.xLeft + 2, (ir.yBottom + ir.yTop) / 2}, b{ir.xRight - 3, a.y};
            GpiMove(hps, &a);
            GpiLine(hps, &b);
            continue;
        }
        bool hot = static_cast<int>(i) == m.hilite;
        if (hot)
            WinFillRect(hps, &ir, SYSCLR_MENUHILITEBGND);
        // Disabled wins over highlighted, so a disabled item keeps its grey text whatever the
        // highlight says.
        LONG fore = (it.mi.afAttribute & MIA_DISABLED) ? SYSCLR_MENUDISABLEDTEXT
                    : hot                              ? SYSCLR_MENUHILITE
                                                       : SYSCLR_MENUTEXT;
        LONG back = hot ? SYSCLR_MENUHILITEBGND : SYSCLR_MENU;
        // The '~' stays in, unlike in Label, because DT_MNEMONIC uses it to mark the letter.
        std::string text = it.text.substr(0, it.text.find('\t'));
        RECTL tr{ir.xLeft + kMargin, ir.yBottom, ir.xRight - kMargin, ir.yTop};
        WinDrawText(hps, -1, text.c_str(), &tr, fore, back, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        std::string accel = Accelerator(it.text);
        if (!accel.empty()) {
            RECTL ar = tr;
            WinDrawText(hps, -1, accel.c_str(), &ar, fore, back, DT_RIGHT | DT_VCENTER);
        }
    }
    WinEndPaint(hps);
}

// The system-menu button: a raised square with a bar across, as on the host's frames.
void PaintTitleButton(HWND hwnd) {
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (!hps)
        return;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    WinDrawBorder(hps, &r, 1, 1, 0, 0, DB_RAISED);
    LONG midY = (r.yBottom + r.yTop) / 2;
    // Three pels high around the middle: with midY = 10 it covers rows 9 to 11, the upper bound 12
    // being left out.
    RECTL bar{r.xLeft + 4, midY - 1, r.xRight - 4, midY + 2};
    WinFillRect(hps, &bar, SYSCLR_WINDOWTEXT);
    WinEndPaint(hps);
}

// Opens the pull-down below the button `anchor` (desktop coordinates), or above it when the
// screen ends below.
void OpenPullDown(HWND pull, const RECTL& anchor, bool byKeyboard) {
    Menu* m = MenuOf(pull);
    if (!m || m->open)
        return;
    // The owner is told before the size is measured, so item changes it makes in response still
    // count for the layout.
    if (HWND owner = WinQueryWindow(pull, QW_OWNER))
        WinSendMsg(owner, WM_INITMENU, MPFROMSHORT(WinQueryWindowUShort(pull, QWS_ID)),
                   MPFROMHWND(pull));
    // Fetched again because the owner's handler may have destroyed the pull-down.
    m = MenuOf(pull);
    if (!m)
        return;
    SIZEL size = PullDownSize(*m);
    LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG sh = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The inner max keeps the upper bound from falling below 0 for a menu wider than the screen,
    // which std::clamp does not allow. On a 1024 wide screen a menu of 144 anchored at 1000 moves
    // to 880.
    LONG x = std::clamp<LONG>(anchor.xLeft, 0, std::max<LONG>(0, sw - size.cx));
    // y is the lower edge, so the menu hangs from the button's bottom. With the button at 100 to
    // 120 and a height of 130, y would be -30, so the menu goes up from 120 instead, or lower if
    // it would pass the top of the screen.
    LONG y = anchor.yBottom - size.cy;
    if (y < 0)
        y = std::min<LONG>(anchor.yTop, std::max<LONG>(0, sh - size.cy));
    m->open = true;
    m->hilite = -1;
    m->pressArmed = false;
    // Must be read before the focus moves to the pull-down, or the menu would later hand the focus
    // back to itself.
    m->focusBefore = WinQueryFocus(HWND_DESKTOP);
    WinSetWindowPos(pull, HWND_TOP, x, y, size.cx, size.cy,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    WinSetFocus(HWND_DESKTOP, pull);
    // With the capture, presses outside the menu arrive here as well, which is how they can close
    // it.
    WinSetCapture(HWND_DESKTOP, pull);
    // Opened from the keyboard, the menu starts with its first selectable item highlighted; by
    // pointer it starts with none.
    if (byKeyboard)
        MoveHilite(pull, *MenuOf(pull), 1);
}

RECTL DesktopRect(HWND hwnd) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // A RECTL is laid out as two points, lower left and upper right, so both corners are mapped in
    // one call.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    return r;
}

HWND SubmenuOfButton(HWND bar) {
    Menu* m = MenuOf(bar);
    if (!m || m->items.empty())
        return 0;
    return m->items.front().mi.hwndSubMenu;
}

MRESULT MenuMessage(HWND hwnd, Menu& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case MM_INSERTITEM: {
        auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
        if (!mi)
            return MRFROMSHORT(MIT_ERROR);
        SHORT pos = mi->iPosition;
        SHORT count = static_cast<SHORT>(m.items.size());
        // MIT_END and positions past the end append: with 3 items, 9 becomes 3. This comes before
        // the test for negative positions, which refuses the rest.
        if (pos == MIT_END || pos > count)
            pos = count;
        if (pos < 0)
            return MRFROMSHORT(MIT_ERROR);
        Item it;
        it.mi = *mi;
        it.mi.iPosition = pos;
        // The text is copied, so the caller may free its buffer after the call. A null pointer
        // leaves the text empty.
        if (mp2 && !(mi->afStyle & MIS_SEPARATOR))
            it.text = static_cast<const char*>(PVOIDFROMMP(mp2));
        m.items.insert(m.items.begin() + pos, it);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMSHORT(pos);
    }
    case MM_DELETEITEM: {
        // Here and in the cases below, `owner` is the menu window that holds the item, not its
        // QW_OWNER. A nonzero high word of mp1 extends the search to submenus.
        HWND owner = MenuWithItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        Menu* holder = MenuOf(owner);
        if (holder) {
            holder->items.erase(holder->items.begin() + FindItem(*holder, SHORT1FROMMP(mp1)));
            WinInvalidateRect(owner, nullptr, FALSE);
        }
        return MRFROMSHORT(m.items.size());
    }
    case MM_QUERYITEM:
    case MM_SETITEM: {
        USHORT id = msg == MM_QUERYITEM ? SHORT1FROMMP(mp1)
                                        : static_cast<const MENUITEM*>(PVOIDFROMMP(mp2))->id;
        HWND owner = MenuWithItem(hwnd, id, SHORT2FROMMP(mp1) != 0);
        Menu* holder = MenuOf(owner);
        auto* mi = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
        if (!holder || !mi)
            return MRFROMSHORT(FALSE);
        int i = FindItem(*holder, id);
        if (msg == MM_QUERYITEM) {
            *mi = holder->items[i].mi;
            // The position is taken from the index, because the stored iPosition goes stale when
            // items are inserted or deleted before it.
            mi->iPosition = static_cast<SHORT>(i);
        } else {
            // The item stays where it is and keeps its text; the position in the caller's
            // structure is ignored.
            MENUITEM keep = *mi;
            keep.iPosition = static_cast<SHORT>(i);
            holder->items[i].mi = keep;
        }
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYITEMCOUNT:
        return MRFROMSHORT(m.items.size());
    case MM_ITEMIDFROMPOSITION: {
        SHORT pos = SHORT1FROMMP(mp1);
        if (pos < 0 || pos >= static_cast<SHORT>(m.items.size()))
            return MRFROMSHORT(MID_ERROR);
        return MRFROMSHORT(m.items[pos].mi.id);
    }
    case MM_ITEMPOSITIONFROMID: {
        int i = FindItem(m, SHORT1FROMMP(mp1));
        return MRFROMSHORT(i < 0 ? MIT_NONE : i);
    }
    case MM_QUERYITEMTEXT:
    case MM_QUERYITEMTEXTLENGTH: {
        // Submenus are always searched, since the high word of mp1 is the buffer size for the text
        // query and can't serve as a flag.
        HWND owner = MenuWithItem(hwnd, SHORT1FROMMP(mp1), true);
        Menu* holder = MenuOf(owner);
        if (!holder)
            return MRFROMSHORT(0);
        const std::string& text = holder->items[FindItem(*holder, SHORT1FROMMP(mp1))].text;
        if (msg == MM_QUERYITEMTEXTLENGTH)
            return MRFROMSHORT(text.size());
        SHORT room = static_cast<SHORT>(SHORT2FROMMP(mp1));
        char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
        if (!buf || room <= 0)
            return MRFROMSHORT(0);
        // One byte is kept for the closing zero. "~Restore" into a buffer of 5 copies "~Res" and
        // returns 4, the length without the zero.
        size_t n = std::min<size_t>(text.size(), static_cast<size_t>(room - 1));
        std::memcpy(buf, text.data(), n);
        buf[n] = 0;
        return MRFROMSHORT(n);
    }
    case MM_SETITEMTEXT: {
        HWND owner = MenuWithItem(hwnd, SHORT1FROMMP(mp1), true);
        Menu* holder = MenuOf(owner);
        if (!holder)
            return MRFROMSHORT(FALSE);
        auto* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        holder->items[FindItem(*holder, SHORT1FROMMP(mp1))].text = text ? text : "";
        WinInvalidateRect(owner, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    case MM_SETITEMATTR:
    case MM_QUERYITEMATTR: {
        HWND owner = MenuWithItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        Menu* holder = MenuOf(owner);
        if (!holder)
            return MRFROMSHORT(msg == MM_SETITEMATTR ? FALSE : 0);
        MENUITEM& mi = holder->items[FindItem(*holder, SHORT1FROMMP(mp1))].mi;
        USHORT mask = SHORT1FROMMP(mp2);
        if (msg == MM_QUERYITEMATTR)
            return MRFROMSHORT(mi.afAttribute & mask);
        // Only bits in the mask change: attributes 0x5 with mask 0x4 and value 0 become 0x1.
        mi.afAttribute = static_cast<USHORT>((mi.afAttribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
        WinInvalidateRect(owner, nullptr, FALSE);
        return MRFROMSHORT(TRUE);
    }
    }
    return nullptr;
}

} // namespace

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        MakeData<Menu>(hwnd);
        return nullptr;
    }
    Menu* m = MenuOf(hwnd);
    if (!m)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Relies on the menu messages being numbered in one run between these two. One in the range
    // without a case in MenuMessage returns null and does not reach the default procedure.
    if (msg >= MM_INSERTITEM && msg <= MM_QUERYITEMATTR)
        return MenuMessage(hwnd, *m, msg, mp1, mp2);
    bool titleButton = (WinQueryWindowULong(hwnd, QWL_STYLE) & kMenuTitleButton) != 0;
    // Signed, because with the capture the pointer may lie left of or below the window. These are
    // coordinates only for pointer messages; WM_CHAR reads the same words otherwise.
    SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    switch (msg) {
    case WM_PAINT:
        if (titleButton)
            PaintTitleButton(hwnd);
        else
            PaintPullDown(hwnd, *m);
        return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (titleButton) {
            if (HWND pull = SubmenuOfButton(hwnd)) {
                OpenPullDown(pull, DesktopRect(hwnd), false);
                // Arming has to follow OpenPullDown, which clears pressArmed.
                if (Menu* pm = MenuOf(pull)) {
                    pm->pressArmed = true;
                    pm->pressAt = DispatchedPointer();
                }
            }
            return MRFROMSHORT(TRUE);
        }
        // No item is hit on the menu's own border either, so the rectangle is tested as well: a
        // press on the border keeps the menu open, one outside closes it.
        if (ItemAt(hwnd, *m, x, y) < 0) {
            RECTL r;
            WinQueryWindowRect(hwnd, &r);
            if (x < r.xLeft || y < r.yBottom || x >= r.xRight || y >= r.yTop)
                ClosePullDown(hwnd);
        }
        // A press on the open menu is a new click, so its release may choose without a drag.
        m->pressArmed = false;
        return MRFROMSHORT(TRUE);
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        if (!titleButton) {
            RECTL r;
            WinQueryWindowRect(hwnd, &r);
            if (x < r.xLeft || y < r.yBottom || x >= r.xRight || y >= r.yTop)
                ClosePullDown(hwnd);
        }
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (!titleButton && m->open) {
            // A press that opened the menu chooses on release only once it was dragged.
            POINTL p = DispatchedPointer();
            // The distance is the sum of both axes: a shift of (1, 1) gives 2 and still counts as
            // a click, (2, 1) gives 3 and is a drag.
            if (m->pressArmed && std::abs(p.x - m->pressAt.x) + std::abs(p.y - m->pressAt.y) > 2)
                m->dragged = true;
            int i = ItemAt(hwnd, *m, x, y);
            SetHilite(hwnd, *m, i >= 0 && Selectable(m->items[i]) ? i : -1);
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (!titleButton && m->open) {
            int i = ItemAt(hwnd, *m, x, y);
            // Releasing the opening press in place does nothing, so a plain click leaves the menu
            // open for a second click. After a drag, the release chooses the item under the
            // pointer or, outside, closes the menu.
            bool armed = m->pressArmed && !m->dragged;
            m->pressArmed = false;
            m->dragged = false;
            if (i >= 0 && !armed)
                Choose(hwnd, i, true);
            else if (!armed) {
                RECTL r;
                WinQueryWindowRect(hwnd, &r);
                if (x < r.xLeft || y < r.yBottom || x >= r.xRight || y >= r.yTop)
                    ClosePullDown(hwnd);
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_CHAR: {
        if (titleButton || !m->open)
            return MRFROMSHORT(FALSE);
        USHORT flags = SHORT1FROMMP(mp1);
        if (flags & KC_KEYUP)
            return MRFROMSHORT(TRUE);
        USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
        if (flags & KC_VIRTUALKEY) {
            switch (vk) {
            case VK_UP:
                MoveHilite(hwnd, *m, -1);
                return MRFROMSHORT(TRUE);
            case VK_DOWN:
                MoveHilite(hwnd, *m, 1);
                return MRFROMSHORT(TRUE);
            case VK_NEWLINE:
            case VK_ENTER:
                Choose(hwnd, m->hilite, false);
                return MRFROMSHORT(TRUE);
            case VK_ESC:
                ClosePullDown(hwnd);
                return MRFROMSHORT(TRUE);
            }
        }
        if ((flags & KC_CHAR) && ch) {
            // Lowered to match Mnemonic, so the letter works with or without Shift.
            char c = static_cast<char>(std::tolower(ch & 0xFF));
            for (size_t i = 0; i < m->items.size(); ++i)
                if (Selectable(m->items[i]) && Mnemonic(m->items[i].text) == c) {
                    Choose(hwnd, static_cast<int>(i), false);
                    // The first matching item wins, and the loop must end because Choose may have
                    // closed the menu and run the owner's handlers.
                    break;
                }
        }
        // While open, the menu swallows keys it has no use for, so they don't reach the frame.
        return MRFROMSHORT(TRUE);
    }
    case WM_SETFOCUS:
        // Losing the focus to another window closes an open pull-down.
        if (!SHORT1FROMMP(mp2) && m->open && HWNDFROMMP(mp1) != hwnd) {
            // Cleared so that ClosePullDown doesn't pull the focus back from the window that is
            // just getting it.
            m->focusBefore = 0;
            ClosePullDown(hwnd);
        }
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Builds both windows and returns the button, or 0 on failure. The pull-down is a child of the
// desktop, so the frame does not clip it, but is owned by the frame, so that choices go there.
HWND CreateSystemMenu(HWND frame, ULONG fcf) {
    HWND pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, frame, HWND_TOP,
                                FID_SYSMENU, nullptr, nullptr);
    if (!pull)
        return 0;
    struct Standard {
        USHORT id;
        const char* text;
        bool enabled;
    };
    // The frame's creation flags decide what is enabled: without FCF_SIZEBORDER, Size is shown
    // disabled. The entry with null text becomes the separator.
    const Standard items[] = {
        {SC_RESTORE, "~Restore", false},
        {SC_MOVE, "~Move", (fcf & FCF_TITLEBAR) != 0},
        {SC_SIZE, "~Size", (fcf & FCF_SIZEBORDER) != 0},
        {SC_MINIMIZE, "Mi~nimize", (fcf & FCF_MINBUTTON) != 0},
        {SC_MAXIMIZE, "Ma~ximize", (fcf & FCF_MAXBUTTON) != 0},
        {0, nullptr, false},
        {SC_CLOSE, "~Close\tAlt+F4", true},
    };
    for (const Standard& s : items) {
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = s.text ? (MIS_TEXT | MIS_SYSCOMMAND) : MIS_SEPARATOR;
        mi.afAttribute = s.enabled || !s.text ? 0 : MIA_DISABLED;
        mi.id = s.id;
        WinSendMsg(pull, MM_INSERTITEM, &mi, const_cast<char*>(s.text));
    }
    HWND bar = WinCreateWindow(frame, WC_MENU, "", kMenuTitleButton, 0, 0, 0, 0, frame, HWND_TOP,
                               FID_SYSMENU, nullptr, nullptr);
    if (!bar) {
        // Without the button nothing would lead to the pull-down, so it is not left behind.
        WinDestroyWindow(pull);
        return 0;
    }
    MENUITEM button{};
    button.iPosition = 0;
    button.afStyle = MIS_BITMAP | MIS_SUBMENU;
    button.id = SC_SYSMENU;
    // This link lets SubmenuOfButton find the pull-down, and lets item messages sent to the button
    // reach the standard items when submenus are searched.
    button.hwndSubMenu = pull;
    WinSendMsg(bar, MM_INSERTITEM, &button, nullptr);
    return bar;
}

void OpenSystemMenu(HWND frame) {
    HWND bar = WinWindowFromID(frame, FID_SYSMENU);
    // The frame's own child, not the pull-down (which shares the id on the desktop).
    if (!bar || WinQueryWindow(bar, QW_PARENT) != frame)
        return;
    HWND pull = SubmenuOfButton(bar);
    if (!pull)
        return;
    // Opened as from the keyboard, so the first selectable item is highlighted. Nothing happens if
    // the menu is already open.
    OpenPullDown(pull, DesktopRect(bar), true);
}

} // namespace os2::pm
