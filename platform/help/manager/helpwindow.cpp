// The help window: a frame of the layer beside the window that asked for help, titled with the
// instance's help window title and the panel's title, showing the panel's text wrapped to its
// width. Up, Down, Page Up, Page Down, Home and End scroll it, as do clicks in the bar at its
// right edge; the close button, Esc and HM_DISMISS_WINDOW close it.
#include "manager/instance.h"

#include "helptest.h"
#include "pm/core/hooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace os2::help {

namespace {

const char* const kClientClass = "#HelpText";
constexpr LONG kWidth = 420;
constexpr LONG kHeight = 320;
// The least a help window is narrowed or shortened to, to stay clear of its window.
constexpr LONG kMinWidth = 240;
constexpr LONG kMinHeight = 160;
constexpr LONG kMargin = 8;
constexpr LONG kBarWidth = 10;
constexpr LONG kIndent = 16; // bullet items
constexpr LONG kLineStep = 16;

struct Line {
    const char* text;
    LONG length;
    LONG x;
    LONG colour;
    LONG height;
};

// The panel laid out for a text width: title, then paragraphs with a blank line between.
std::vector<Line> LayOut(HPS hps, const Panel& panel, LONG width) {
    std::vector<Line> lines;
    auto add = [&](const std::string& text, LONG indent, LONG colour, const char* bullet) {
        if (bullet) // drawn on the item's first line, which follows with the height
            lines.push_back({bullet, -1, indent - kIndent + kMargin, colour, 0});
        const char* p = text.c_str();
        const char* end = p + text.size();
        while (p < end) {
            RECTL r = {0, 0, std::max<LONG>(width - indent, 8), 10000};
            LONG n = WinDrawText(hps, static_cast<LONG>(end - p), p, &r, 0, 0,
                                 DT_WORDBREAK | DT_QUERYEXTENT);
            if (n <= 0)
                break;
            LONG h = std::max<LONG>(r.yTop - r.yBottom, kLineStep);
            lines.push_back({p, n, indent + kMargin, colour, h});
            p += n;
            while (p < end && *p == ' ')
                ++p;
        }
        lines.push_back({"", 0, kMargin, colour, kLineStep / 2});
    };
    add(panel.title, 0, CLR_DARKBLUE, nullptr);
    for (const Paragraph& para : panel.paragraphs) {
        switch (para.style) {
        case ParagraphStyle::Heading:
            add(para.text, 0, CLR_DARKBLUE, nullptr);
            break;
        case ParagraphStyle::Bullet:
            add(para.text, kIndent, CLR_NEUTRAL, "-");
            break;
        case ParagraphStyle::Text:
            add(para.text, 0, CLR_NEUTRAL, nullptr);
            break;
        }
    }
    return lines;
}

LONG ContentHeight(const std::vector<Line>& lines) {
    LONG h = kMargin;
    for (const Line& l : lines)
        h += l.height;
    return h;
}

HelpView* ViewOf(HWND client) {
    return static_cast<HelpView*>(WinQueryWindowPtr(client, 0));
}

LONG TextWidth(HWND client) {
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    return rc.xRight - 2 * kMargin - kBarWidth;
}

// Keeps the scroll position inside the text.
void ClampScroll(HWND client, HelpView& view) {
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    HPS hps = WinGetPS(client);
    LONG content = ContentHeight(LayOut(hps, *view.panel, TextWidth(client)));
    WinReleasePS(hps);
    LONG room = std::max<LONG>(content - (rc.yTop - rc.yBottom), 0);
    view.scrollTop = std::clamp<LONG>(view.scrollTop, 0, room);
}

void ScrollBy(HWND client, HelpView& view, LONG dy) {
    LONG before = view.scrollTop;
    view.scrollTop += dy;
    ClampScroll(client, view);
    if (view.scrollTop != before)
        WinInvalidateRect(client, nullptr, FALSE);
}

void Paint(HWND client, HelpView& view) {
    RECTL update;
    HPS hps = WinBeginPaint(client, NULLHANDLE, &update);
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    WinFillRect(hps, &rc, CLR_WHITE);
    if (view.panel) {
        std::vector<Line> lines = LayOut(hps, *view.panel, TextWidth(client));
        LONG top = rc.yTop - kMargin + view.scrollTop;
        for (const Line& l : lines) {
            if (top < 0)
                break;
            if (l.length != 0 && top - kLineStep < rc.yTop) {
                RECTL r = {l.x, top - std::max(l.height, kLineStep), rc.xRight - kBarWidth, top};
                WinDrawText(hps, l.length, l.text, &r, l.colour, CLR_WHITE, DT_LEFT | DT_TOP);
            }
            top -= l.height;
        }
        // The bar at the right edge shows which part of the text is in view.
        LONG content = ContentHeight(lines);
        LONG visible = rc.yTop - rc.yBottom;
        RECTL bar = {rc.xRight - kBarWidth, 0, rc.xRight, rc.yTop};
        WinFillRect(hps, &bar, CLR_PALEGRAY);
        if (content > visible) {
            LONG thumbTop = rc.yTop - view.scrollTop * visible / content;
            LONG thumbHeight = std::max<LONG>(visible * visible / content, 8);
            RECTL thumb = {bar.xLeft + 2, std::max<LONG>(thumbTop - thumbHeight, 0), bar.xRight - 2,
                           thumbTop};
            WinFillRect(hps, &thumb, CLR_DARKGRAY);
        }
    }
    WinEndPaint(hps);
}

// The viewer's help window is its program's only window: closing it ends the program. Posted
// to the queue, as the window is going away.
void QuitViewer(HWND window) {
    WinPostQueueMsg(static_cast<HMQ>(WinQueryWindowULong(window, QWL_HMQ)), WM_QUIT, MPVOID,
                    MPVOID);
}

void CloseView(HelpView& view) {
    HWND frame = view.frame;
    if (view.quitOnClose && frame != NULLHANDLE && WinIsWindow(NULLHANDLE, frame))
        QuitViewer(frame);
    view = HelpView{};
    if (frame != NULLHANDLE && WinIsWindow(NULLHANDLE, frame))
        WinDestroyWindow(frame);
}

MRESULT EXPENTRY HelpTextWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HelpView* view = ViewOf(hwnd);
    switch (msg) {
    case WM_PAINT:
        if (view) {
            Paint(hwnd, *view);
            return (MRESULT)0;
        }
        break;
    case WM_SIZE:
        // A taller window may show the end of the text with less scrolled out.
        if (view && view->panel)
            ClampScroll(hwnd, *view);
        break;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        if (!view || !view->panel || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
            break;
        RECTL rc;
        WinQueryWindowRect(hwnd, &rc);
        LONG page = std::max<LONG>(rc.yTop - rc.yBottom - kLineStep, kLineStep);
        switch (SHORT2FROMMP(mp2)) {
        case VK_ESC:
            CloseView(*view);
            return (MRESULT)TRUE;
        case VK_UP:
            ScrollBy(hwnd, *view, -kLineStep);
            return (MRESULT)TRUE;
        case VK_DOWN:
            ScrollBy(hwnd, *view, kLineStep);
            return (MRESULT)TRUE;
        case VK_PAGEUP:
            ScrollBy(hwnd, *view, -page);
            return (MRESULT)TRUE;
        case VK_PAGEDOWN:
            ScrollBy(hwnd, *view, page);
            return (MRESULT)TRUE;
        case VK_HOME:
            ScrollBy(hwnd, *view, -view->scrollTop);
            return (MRESULT)TRUE;
        case VK_END:
            ScrollBy(hwnd, *view, 1 << 20);
            return (MRESULT)TRUE;
        }
        break;
    }
    case WM_BUTTON1DOWN: {
        if (!view || !view->panel)
            break;
        RECTL rc;
        WinQueryWindowRect(hwnd, &rc);
        SHORT x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
        if (x >= rc.xRight - kBarWidth) {
            LONG page = std::max<LONG>(rc.yTop - rc.yBottom - kLineStep, kLineStep);
            ScrollBy(hwnd, *view, y >= (rc.yTop - rc.yBottom) / 2 ? -page : page);
            return (MRESULT)TRUE;
        }
        break;
    }
    case WM_CLOSE:
        // Closing help closes only the help window, never the program.
        if (view)
            CloseView(*view);
        else
            WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
        return (MRESULT)0;
    case WM_DESTROY:
        if (view && view->client == hwnd) {
            if (view->quitOnClose)
                QuitViewer(hwnd);
            *view = HelpView{};
        }
        WinSetWindowPtr(hwnd, 0, nullptr);
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND TopLevelOf(HWND hwnd) {
    for (int depth = 0; hwnd != NULLHANDLE && depth < 64; ++depth) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == HWND_DESKTOP || parent == NULLHANDLE)
            return hwnd;
        hwnd = parent;
    }
    return NULLHANDLE;
}

// Beside the reference window, never over it: to its right when there is room, else to its
// left, else below or above it, always on the monitor it is on. Where no side holds the whole
// window it takes the side with the most room, narrowed or shortened to fit there.
void PlaceBeside(HWND frame, HWND reference) {
    RECTL m = os2::pm::MonitorOfWindow(reference ? reference : WinQueryActiveWindow(HWND_DESKTOP));
    LONG cxMonitor = m.xRight - m.xLeft, cyMonitor = m.yTop - m.yBottom;
    LONG cx = std::min(kWidth, cxMonitor), cy = std::min(kHeight, cyMonitor);
    LONG x = (cxMonitor - cx) / 2, y = (cyMonitor - cy) / 2;
    SWP ref;
    if (reference != NULLHANDLE && WinQueryWindowPos(reference, &ref)) {
        ref.x -= m.xLeft; // from here on, places on the monitor
        ref.y -= m.yBottom;
        LONG left = std::clamp<LONG>(ref.x, 0, cxMonitor);
        LONG right = std::clamp<LONG>(cxMonitor - (ref.x + ref.cx), 0, cxMonitor);
        LONG below = std::clamp<LONG>(ref.y, 0, cyMonitor);
        LONG above = std::clamp<LONG>(cyMonitor - (ref.y + ref.cy), 0, cyMonitor);
        // Beside it, the tops line up; under or over it, the left edges do.
        LONG besideY = std::clamp<LONG>(ref.y + ref.cy - cy, 0, cyMonitor - cy);
        LONG underX = std::clamp<LONG>(ref.x, 0, cxMonitor - cx);
        if (right >= cx) {
            x = cxMonitor - right, y = besideY;
        } else if (left >= cx) {
            x = left - cx, y = besideY;
        } else if (below >= cy) {
            x = underX, y = below - cy;
        } else if (above >= cy) {
            x = underX, y = cyMonitor - above;
        } else {
            // The side with the most room, by the share of the window it holds.
            double sideShare = static_cast<double>(std::max(left, right)) / cx;
            double rowShare = static_cast<double>(std::max(below, above)) / cy;
            if (sideShare >= rowShare && std::max(left, right) >= kMinWidth) {
                cx = std::max(left, right);
                x = right >= left ? cxMonitor - right : 0;
                y = besideY;
            } else if (std::max(below, above) >= kMinHeight) {
                cy = std::max(below, above);
                x = underX;
                y = below >= above ? 0 : cyMonitor - above;
            } else {
                x = cxMonitor - cx; // too little room anywhere: on the monitor, over it
                y = besideY;
            }
        }
    }
    WinSetWindowPos(frame, HWND_TOP, m.xLeft + x, m.yBottom + y, cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

// The window a help window goes beside: the one the program named, else the one that asked
// (a box asks through its owner's instance, and its help must not cover it).
HWND ReferenceWindow(const Instance& inst) {
    for (HWND w : {inst.activeWindow, inst.asker, inst.requester})
        if (w != NULLHANDLE && WinIsWindow(NULLHANDLE, w))
            return TopLevelOf(w);
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    return active != NULLHANDLE ? TopLevelOf(active) : NULLHANDLE;
}

} // namespace

void ShowPanel(Instance& inst, const Panel& panel) {
    HelpView& view = inst.view;
    if (view.frame == NULLHANDLE || !WinIsWindow(NULLHANDLE, view.frame)) {
        view = HelpView{};
        WinRegisterClass(inst.hab, kClientClass, HelpTextWndProc, CS_SIZEREDRAW, 4);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_CLOSEBUTTON;
        HWND client = NULLHANDLE;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "", 0, NULLHANDLE, 0,
                                        &client);
        if (frame == NULLHANDLE || client == NULLHANDLE) {
            if (frame != NULLHANDLE)
                WinDestroyWindow(frame);
            return;
        }
        // Help is read while a box waits for its answer.
        os2::pm::SetModalityExempt(frame);
        view.frame = frame;
        view.client = client;
        view.quitOnClose = inst.quitOnClose;
        WinSetWindowPtr(client, 0, &view);
    }
    std::string title = inst.windowTitle + " - " + panel.title;
    WinSetWindowText(view.frame, title.c_str());
    bool wasShown = view.panel != nullptr;
    view.panel = &panel;
    view.scrollTop = 0;
    // A window the user moved stays put while the same window asks again.
    HWND reference = ReferenceWindow(inst);
    if (!wasShown || reference != view.beside) {
        PlaceBeside(view.frame, reference);
        view.beside = reference;
    } else {
        WinSetWindowPos(view.frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    }
    WinSetFocus(HWND_DESKTOP, view.client);
    WinInvalidateRect(view.client, nullptr, FALSE);
}

bool DismissHelpWindow(Instance& inst) {
    if (inst.view.frame == NULLHANDLE || !WinIsWindow(NULLHANDLE, inst.view.frame)) {
        inst.view = HelpView{};
        return false;
    }
    CloseView(inst.view);
    return true;
}

} // namespace os2::help

bool os2::help::QueryHelpWindow(HWND helpInstance, HelpWindowState& state) {
    Instance* inst = FindInstance(helpInstance);
    if (!inst || inst->view.frame == NULLHANDLE || !inst->view.panel ||
        !WinIsWindow(NULLHANDLE, inst->view.frame))
        return false;
    state.frame = inst->view.frame;
    state.client = inst->view.client;
    state.panelId = inst->view.panel->id;
    state.panelName = inst->view.panel->name;
    char title[256] = "";
    WinQueryWindowText(inst->view.frame, sizeof title, title);
    state.title = title;
    state.scrollTop = inst->view.scrollTop;
    return true;
}
