// Focus, activation, pointer capture and modality.
//
// The active window is the top level that has the keyboard. The program activates windows
// itself (a new dialog, WinSetActiveWindow, a click) and the host is told; the host activates
// windows too (a window manager, Alt+Tab, another program), and the layer follows it. While a
// modal box runs, the windows it disabled never take the activation: the box comes forward.
#include "hooks.h"
#include "wm.h"

#include <algorithm>

namespace os2::pm {

namespace {

void TellHost(Window* top) {
    if (display::WindowId id = HostWindow(top))
        G().driver->Activate(id);
}

bool IsMenu(const Window* w) {
    return w && w->cls->name == WC_MENU;
}

// A copy of one of the desktop's lists.
std::vector<HWND> Listed(const std::vector<HWND>& list) {
    std::lock_guard<std::mutex> guard(G().lock);
    return list;
}

bool InModalLoop(HWND box) {
    std::lock_guard<std::mutex> guard(G().lock);
    return std::ranges::find(G().desktop.modal, box) != G().desktop.modal.end();
}

// The top level of a window of this thread, null for other windows.
Window* OwnTop(HWND hwnd) {
    Window* w = ThisThreads(hwnd);
    return w ? TopLevelOf(w) : nullptr;
}

// A window that may take the activation when another goes.
bool CanTakeActivation(const Window* w) {
    return w && IsTopLevel(w) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !IsMenu(w);
}

// The window the activation goes to when `gone` goes: its owner, else the window that was
// active before it.
// Only this thread's windows: a thread activates no window of another.
Window* NextActive(Window* gone) {
    if (Window* owner = OwnTop(gone->owner); owner != gone && CanTakeActivation(owner))
        return owner;
    for (HWND h : Listed(G().desktop.recentActive))
        if (Window* w = OwnTop(h); w != gone && CanTakeActivation(w))
            return w;
    return nullptr;
}

// A capture that the window's top level held ends when that window stops being active.
void EndCaptureIn(Window* top) {
    if (Window* c = ThisThreads(G().desktop.capture);
        c && !IsMenu(TopLevelOf(c)) && TopLevelOf(c) == top)
        G().desktop.capture = 0;
}

Window* ModalBoxOver(const Window* disabled) {
    std::vector<HWND> modal = Listed(G().desktop.modal);
    for (auto it = modal.rbegin(); it != modal.rend(); ++it)
        if (Window* box = Win(*it);
            box && box != disabled && box->queue == disabled->queue && Visible(box))
            return box;
    return nullptr;
}

} // namespace

void ActivateTopLevel(Window* top, bool askHost) {
    if (top && !IsMine(top))
        return; // another thread's window: that thread activates it
    HWND old = G().desktop.active.exchange(top ? top->hwnd : 0);
    if (top && old == top->hwnd)
        return;
    if (Window* o = OwnTop(old)) {
        // Remember where the keyboard was, to give it back on the next activation.
        if (Window* f = ThisThreads(G().desktop.focus); f && TopLevelOf(f) == o)
            o->lastFocus = f->hwnd;
        EndCaptureIn(o);
        CallProc(o, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
    } else if (IsValid(old)) {
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old)); // its own thread's
    }
    if (!top)
        return;
    HWND hwnd = top->hwnd;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        std::erase(G().desktop.recentActive, hwnd);
        G().desktop.recentActive.insert(G().desktop.recentActive.begin(), hwnd);
    }
    RaiseInStack(top, HWND_TOP);
    if (askHost)
        TellHost(top);
    if (Window* t = Win(hwnd))
        CallProc(t, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(hwnd));
    // The focus moves into the newly active window unless it is there already.
    Window* f = ThisThreads(G().desktop.focus);
    Window* t = Win(hwnd);
    if (t && G().desktop.active == hwnd && (!f || TopLevelOf(f) != t)) {
        Window* back = Win(t->lastFocus);
        bool usable =
            back && TopLevelOf(back) == t && Visible(back) && !(back->style & WS_DISABLED);
        WinSetFocus(HWND_DESKTOP, usable ? back->hwnd : hwnd);
    }
}

void HostFocusIn(Window* top) {
    if (!top || IsMenu(top))
        return;
    if (top->style & WS_DISABLED)
        BringModalBoxForward(top);
    else
        ActivateTopLevel(top, false);
}

void HostFocusOut(Window* top) {
    if (!top || G().desktop.active != top->hwnd)
        return;
    // Another program has the keyboard: nothing of ours is active, and the focus leaves us
    // (an open menu closes, a keyboard move ends).
    HWND hwnd = top->hwnd;
    if (Window* f = ThisThreads(G().desktop.focus); f && TopLevelOf(f) == top)
        top->lastFocus = f->hwnd;
    WinSetFocus(HWND_DESKTOP, 0);
    if (G().desktop.active == hwnd)
        ActivateTopLevel(nullptr, false);
}

void BringModalBoxForward(Window* disabled) {
    Window* box = disabled ? ModalBoxOver(disabled) : nullptr;
    if (!box)
        return;
    if (G().desktop.active == box->hwnd)
        TellHost(box);
    else
        ActivateTopLevel(box);
}

void ForgetWindow(HWND hwnd, bool destroyed) {
    Window* w = Win(hwnd);
    if (!w)
        return;
    if (destroyed) {
        HWND gone = hwnd;
        G().clicks.lastDownWindow.compare_exchange_strong(gone, 0);
        std::lock_guard<std::mutex> guard(G().lock);
        std::erase(G().desktop.recentActive, hwnd);
        std::erase(G().desktop.modal, hwnd);
    }
    if (Window* c = ThisThreads(G().desktop.capture);
        c && (c == w || (IsTopLevel(w) && TopLevelOf(c) == w)))
        G().desktop.capture = 0;
    if (!IsTopLevel(w)) {
        if (destroyed && G().desktop.focus == hwnd) {
            HWND parent = w->parent != HWND_OBJECT ? w->parent : 0;
            G().desktop.focus = IsValid(parent) ? parent : 0;
        }
        return;
    }
    // The keyboard leaves a top level that goes.
    if (Window* f = ThisThreads(G().desktop.focus); f && TopLevelOf(f) == w) {
        G().desktop.focus = 0;
        if (!destroyed) {
            w->lastFocus = f->hwnd;
            CallProc(f, WM_SETFOCUS, MPFROMHWND(0), MPFROMSHORT(FALSE));
        }
    }
    if (G().desktop.active != hwnd)
        return;
    G().desktop.active = 0;
    if (!destroyed)
        CallProc(w, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(hwnd));
    // A box that ends its modal loop hands the activation on once the loop has enabled the
    // windows it disabled.
    if (InModalLoop(hwnd))
        return;
    if (Window* gone = Win(hwnd))
        if (Window* next = NextActive(gone))
            ActivateTopLevel(next);
}

void BeginModal(HWND box) {
    Window* b = Win(box);
    if (!b)
        return;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        G().desktop.modal.push_back(box);
    }
    // A drag or capture of the windows the box disables ends here: its button release would
    // never reach them.
    HWND capture = G().desktop.capture;
    if (Window* c = ThisThreads(capture); capture && (!c || TopLevelOf(c) != b))
        G().desktop.capture = 0;
    if (display::WindowId id = HostWindow(b)) {
        // A box owned by the desktop still belongs to its program's first window.
        if (!b->owner) {
            display::TopLevelInfo info = HostInfo(b);
            if (info.owner)
                G().driver->SetOwner(id, info.owner);
        }
        G().driver->SetModal(id, true);
    }
}

void EndModal(HWND box) {
    {
        std::lock_guard<std::mutex> guard(G().lock);
        auto& modal = G().desktop.modal;
        auto it = std::find(modal.rbegin(), modal.rend(), box);
        if (it == modal.rend())
            return;
        modal.erase(std::next(it).base());
    }
    Window* b = Win(box);
    if (!b)
        return;
    if (display::WindowId id = HostWindow(b))
        G().driver->SetModal(id, false);
    // Another thread's window that is active stays so.
    HWND active = G().desktop.active;
    Window* own = ThisThreads(active);
    if (!IsValid(active) || active == box || (own && !Visible(own)))
        if (Window* next = NextActive(b))
            ActivateTopLevel(next);
}

void SetModalityExempt(HWND hwnd) {
    if (Window* w = Win(hwnd))
        w->modalityExempt = true;
}

bool IsModalityExempt(HWND hwnd) {
    Window* w = Win(hwnd);
    return w && w->modalityExempt;
}

} // namespace os2::pm

using namespace os2::pm;

namespace {

// The focus and the capture move on threads of the window manager: to a window of the
// caller's own, or to none.
bool MayTake(HWND hwnd) {
    if (hwnd)
        return OwnWin(hwnd) != nullptr;
    if (ThreadQueue())
        return true;
    SetError(PMERR_NO_MSG_QUEUE);
    return false;
}

} // namespace

BOOL APIENTRY WinSetFocus(HWND, HWND hwndNewFocus) {
    if (!MayTake(hwndNewFocus))
        return FALSE;
    Window* n = Win(hwndNewFocus);
    HWND old = G().desktop.focus;
    if (hwndNewFocus == old)
        return TRUE;
    G().desktop.focus = hwndNewFocus;
    if (Window* o = ThisThreads(old)) {
        if (Window* top = TopLevelOf(o); top && (!n || TopLevelOf(n) != top))
            top->lastFocus = old;
        CallProc(o, WM_SETFOCUS, MPFROMHWND(hwndNewFocus), MPFROMSHORT(FALSE));
    } else if (IsValid(old)) {
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwndNewFocus), MPFROMSHORT(FALSE));
    }
    if (!(n = Win(hwndNewFocus)) || G().desktop.focus != hwndNewFocus)
        return TRUE;
    // The focus in another top level activates it (a menu leaves the activation where it is).
    if (Window* top = TopLevelOf(n); top && G().desktop.active != top->hwnd && !IsMenu(top))
        ActivateTopLevel(top);
    if (Window* nw = Win(hwndNewFocus); nw && G().desktop.focus == hwndNewFocus)
        CallProc(nw, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    return TRUE;
}

HWND APIENTRY WinQueryFocus(HWND) {
    HWND h = G().desktop.focus;
    return IsValid(h) ? h : 0;
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    ActivateTopLevel(TopLevelOf(w));
    return TRUE;
}

HWND APIENTRY WinQueryActiveWindow(HWND) {
    HWND h = G().desktop.active;
    return IsValid(h) ? h : 0;
}

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
    if (!MayTake(hwnd))
        return FALSE;
    G().desktop.capture = hwnd;
    return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) {
    HWND h = G().desktop.capture;
    return IsValid(h) ? h : 0;
}
