// Default processing of window messages.
#include "hooks.h"
#include "wm.h"

#include <atomic>

namespace os2::pm {

namespace {
std::atomic<HelpHook> helpHook{nullptr};
std::atomic<MessageObserver> messageObserver{nullptr};

// Where a message that a window leaves alone travels on: its owner, else its parent.
HWND PassOnTarget(Window* w) {
    if (w->owner && IsValid(w->owner))
        return w->owner;
    if (w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT && IsValid(w->parent))
        return w->parent;
    return 0;
}
} // namespace

void SetHelpHook(HelpHook hook) {
    helpHook = hook;
}
HelpHook CurrentHelpHook() {
    return helpHook;
}

void SetMessageObserver(MessageObserver observer) {
    messageObserver = observer;
}

void ObserveMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how) {
    if (MessageObserver observer = messageObserver)
        observer(hwnd, msg, mp1, mp2, how);
}

bool AssociateHelp(HWND hwnd, HWND instance) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return false;
    std::lock_guard<std::mutex> guard(G().lock); // other threads look it up
    w->helpInstance = instance;
    return true;
}

HWND AssociatedHelp(HWND hwnd) {
    return WithWindow(hwnd, [](Window* w) { return w ? w->helpInstance : 0; });
}

} // namespace os2::pm

using namespace os2::pm;

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Win(hwnd);
    if (!w)
        return nullptr;
    ObserveMessage(hwnd, msg, mp1, mp2, Delivery::Default);
    switch (msg) {
    case WM_CLOSE:
        // Closing a window ends the program unless its procedure says otherwise.
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return nullptr;
    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        WinEndPaint(hps);
        if (!hps)
            WinValidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    }
    case WM_HELP: {
        if (HelpHook hook = CurrentHelpHook())
            return hook(hwnd, mp1, mp2);
        // Only up the owner chain: a frame hands help requests down to its client.
        HWND owner = w->owner && IsValid(w->owner) ? w->owner : 0;
        return owner ? WinSendMsg(owner, msg, mp1, mp2) : nullptr;
    }
    case WM_CHAR: {
        // Keys nobody handled go up, so that frames and dialogs see Tab, Enter, Esc and F1.
        HWND next = PassOnTarget(w);
        return next ? WinSendMsg(next, msg, mp1, mp2) : nullptr;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(FALSE);
    }
    return nullptr;
}
