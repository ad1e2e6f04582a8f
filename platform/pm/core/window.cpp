// Window classes and windows: registration, creation (WM_CREATE inside the call), destruction
// (WM_DESTROY to the window, then its children), relatives, text and presentation parameters.
// Window words are in windowwords.cpp.
#include "hooks.h"
#include "wm.h"

#include "dos/clock.h"
#include "dos/hostfile.h"
#include "gpi/ps_target.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace os2::pm {

namespace {

// The host's window class (WM_CLASS): the program's name without its ending.
std::string ProgramName() {
    std::string name = dos::ReadHostFile("/proc/self/comm").value_or(std::string());
    name.resize(std::min(name.find('\n'), name.size()));
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.empty() ? "os2" : name;
}

// Frame-creation flags that the FS_ style bits of a frame stand for.
ULONG FrameFlagsFromStyle(ULONG style) {
    ULONG fcf = 0;
    if (style & FS_DLGBORDER)
        fcf |= FCF_DLGBORDER;
    if (style & FS_BORDER)
        fcf |= FCF_BORDER;
    if (style & FS_SIZEBORDER)
        fcf |= FCF_SIZEBORDER;
    if (style & FS_TASKLIST)
        fcf |= FCF_TASKLIST;
    if (style & FS_NOBYTEALIGN)
        fcf |= FCF_NOBYTEALIGN;
    if (style & FS_SHELLPOSITION)
        fcf |= FCF_SHELLPOSITION;
    if (style & FS_SCREENALIGN)
        fcf |= FCF_SCREENALIGN;
    return fcf;
}

std::vector<HWND>* SiblingList(Window* w) {
    if (w->parent == HWND_DESKTOP)
        return &G().topLevels;
    if (w->parent == HWND_OBJECT)
        return nullptr;
    auto it = G().windows.find(w->parent);
    return it == G().windows.end() ? nullptr : &it->second->children;
}

void Unlink(Window* w) {
    if (auto* list = SiblingList(w))
        list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
}

void Link(Window* w, HWND behind) {
    auto* list = SiblingList(w);
    if (!list)
        return;
    if (behind == HWND_BOTTOM) {
        list->push_back(w->hwnd);
        return;
    }
    auto it = std::find(list->begin(), list->end(), behind);
    if (behind == HWND_TOP || it == list->end())
        list->insert(list->begin(), w->hwnd);
    else
        list->insert(it + 1, w->hwnd);
    if (auto p = G().windows.find(w->parent); p != G().windows.end())
        KeepFrameControlsOnTop(p->second.get());
}

void DestroyTree(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w)
        return;
    CallProc(w, WM_DESTROY, MPVOID, MPVOID);
    w = Win(hwnd);
    if (!w)
        return;
    std::vector<HWND> kids = w->children;
    for (HWND child : kids)
        DestroyTree(child);
    w = Win(hwnd);
    if (!w)
        return;
    ForgetWindow(hwnd, true);
    DropHandlePaints(w);
    display::WindowId driverId = w->top ? w->top->driverId : 0;
    std::unique_ptr<Window> dead;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        Unlink(w);
        if (w->queue) {
            auto& timers = w->queue->timers;
            timers.erase(std::remove_if(timers.begin(), timers.end(),
                                        [&](const Timer& t) { return t.hwnd == hwnd; }),
                         timers.end());
        }
        auto it = G().windows.find(hwnd);
        dead = std::move(it->second);
        G().windows.erase(it);
    }
    if (driverId && G().driver) {
        G().driver->DestroyTopLevel(driverId);
        UpdateTaskList();
    }
    if (driverId)
        G().topLevelFreed = true;
}

} // namespace

// Never destroyed: threads without a queue may still post while the program ends around them.
State& G() {
    static State& state = *new State;
    return state;
}

Window* FindLocked(HWND hwnd) {
    auto it = G().windows.find(hwnd);
    return it == G().windows.end() ? nullptr : it->second.get();
}

Window* Win(HWND hwnd) {
    return WithWindow(hwnd, [](Window* w) { return w; });
}

bool IsMine(const Window* w) {
    return w->queue->thread == std::this_thread::get_id();
}

// Only this thread can destroy its windows: their records outlive the lock.
Window* ThisThreads(HWND hwnd) {
    return WithWindow(hwnd, [](Window* w) { return w && IsMine(w) ? w : nullptr; });
}

Window* OwnWin(HWND hwnd) {
    return WithWindow(hwnd, [](Window* w) -> Window* {
        if (!w || !IsMine(w)) {
            SetError(w ? PMERR_NOT_SAME_THREAD : PMERR_INVALID_HWND);
            return nullptr;
        }
        return w;
    });
}

WindowData* DataOf(HWND hwnd) {
    Window* w = ThisThreads(hwnd);
    return w ? w->data.get() : nullptr;
}

bool SetData(HWND hwnd, std::unique_ptr<WindowData> data) {
    Window* w = OwnWin(hwnd);
    if (w)
        w->data = std::move(data);
    return w != nullptr;
}

Window* QueryWin(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w)
        SetError(PMERR_INVALID_HWND);
    return w;
}

bool IsValid(HWND hwnd) {
    return Win(hwnd) != nullptr;
}

// An anchor block belongs to one thread, and so does its last error.
thread_local ULONG lastError = 0;

void SetError(ULONG code) {
    lastError = code;
}

ULONG TakeError() {
    return std::exchange(lastError, 0);
}

MRESULT CallProc(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how) {
    if (!w || !w->proc)
        return nullptr;
    ObserveMessage(w->hwnd, msg, mp1, mp2, how);
    return w->proc(w->hwnd, msg, mp1, mp2);
}

bool IsTopLevel(const Window* w) {
    return w->parent == HWND_DESKTOP;
}

Window* TopLevelOf(Window* w) {
    while (w && !IsTopLevel(w)) {
        if (w->parent == HWND_OBJECT)
            return nullptr;
        w = Win(w->parent);
    }
    return w;
}

POINTL StoreOrigin(const Window* w) {
    POINTL p{0, 0};
    while (w && !IsTopLevel(w)) {
        p.x += w->x;
        p.y += w->y;
        w = Win(w->parent);
    }
    return p;
}

POINTL DesktopOrigin(const Window* w) {
    POINTL p{0, 0};
    while (w) {
        p.x += w->x;
        p.y += w->y;
        if (IsTopLevel(w) || w->parent == HWND_OBJECT)
            break;
        w = Win(w->parent);
    }
    return p;
}

RECTL WindowRect(const Window* w) {
    return RECTL{0, 0, w->cx, w->cy};
}

bool Visible(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE) || w->parent == HWND_OBJECT)
            return false;
        if (IsTopLevel(w))
            return true;
        w = Win(w->parent);
    }
    return false;
}

uint32_t NowMs() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     os2::dos::ClockNow().time_since_epoch())
                                     .count());
}

const display::Surface* WindowStore(HWND hwnd, int& originX, int& originY) {
    Window* w = Win(hwnd);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (!top || !top->top)
        return nullptr;
    POINTL o = StoreOrigin(w);
    originX = o.x * G().scale;
    originY = o.y * G().scale;
    return &top->top->store;
}

} // namespace os2::pm

using namespace os2::pm;
namespace gpi = os2::gpi;
namespace display = os2::display;

BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData) {
    if (!pszClassName || !*pszClassName || !pfnWndProc)
        return FALSE;
    auto cls = std::make_shared<ClassInfo>();
    cls->name = pszClassName;
    cls->proc = pfnWndProc;
    cls->style = flStyle;
    cls->cbWords = cbWindowData;
    std::lock_guard<std::mutex> guard(G().lock);
    G().classes[cls->name] = cls;
    return TRUE;
}

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams) {
    auto queue = ThreadQueue();
    if (!queue) {
        SetError(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (hwndParent == 0)
        hwndParent = HWND_DESKTOP;
    // A child changes its parent, which is its parent's thread's to change.
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !OwnWin(hwndParent))
        return 0;
    std::shared_ptr<ClassInfo> cls;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().classes.find(pszClass ? pszClass : "");
        if (it != G().classes.end())
            cls = it->second;
    }
    if (!cls) {
        SetError(PMERR_CLASS_NOT_FOUND);
        return 0;
    }
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->cls = cls;
    w->proc = cls->proc;
    bool show = ((flStyle | cls->style) & WS_VISIBLE) != 0;
    w->style = (flStyle | (cls->style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_PARENTCLIP |
                                         WS_SAVEBITS | WS_SYNCPAINT))) &
               ~WS_VISIBLE;
    w->id = static_cast<USHORT>(id);
    w->parent = hwndParent;
    w->owner = IsValid(hwndOwner) ? hwndOwner : 0;
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->text = pszName ? pszName : "";
    w->words.assign(std::max<ULONG>((cls->cbWords + 3) / 4, 2), 0);
    w->queue = queue;
    if (cls->name == WC_FRAME) {
        w->frameFlags = FrameFlagsFromStyle(flStyle);
        if (pCtlData)
            w->frameFlags |= static_cast<const FRAMECDATA*>(pCtlData)->flCreateFlags;
    }
    if (pPresParams) {
        auto* pp = static_cast<const PRESPARAMS*>(pPresParams);
        const BYTE* p = reinterpret_cast<const BYTE*>(pp->aparam);
        const BYTE* end = p + pp->cb;
        while (p + 2 * sizeof(ULONG) <= end) {
            ULONG pid, pcb;
            std::memcpy(&pid, p, sizeof pid);
            std::memcpy(&pcb, p + sizeof pid, sizeof pcb);
            const BYTE* data = p + 2 * sizeof(ULONG);
            if (data + pcb > end)
                break;
            w->presParams[pid].assign(data, data + pcb);
            p = data + ((pcb + 3) & ~3u);
        }
    }
    if (hwndParent == HWND_DESKTOP) {
        w->top = std::make_unique<TopLevel>();
        w->top->chosen = POINTL{w->x, w->y};
        SizeStore(w->top->store, w);
    }
    HWND hwnd;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        hwnd = G().nextHandle++;
        w->hwnd = hwnd;
        G().windows[hwnd] = std::move(owned);
        Link(w, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);
    }
    if (w->top && G().driver) {
        display::TopLevelInfo info = HostInfo(w);
        info.className = ProgramName();
        display::WindowId id = G().driver->CreateTopLevel(info);
        {
            std::lock_guard<std::mutex> guard(G().lock);
            w->top->listed = info.taskList == display::TaskList::Listed;
            w->top->driverId = id;
        }
        UpdateTaskList();
    }

    CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind,  w->owner,  cy, cx, y,
                    x,           flStyle,  pszName, cls->name.c_str(), hwndParent};
    if (CallProc(w, WM_CREATE, pCtlData, &cs) != nullptr) {
        WinDestroyWindow(hwnd);
        return 0;
    }
    if (!IsValid(hwnd))
        return 0;
    if (show)
        WinShowWindow(hwnd, TRUE);
    return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    if (w->style & WS_VISIBLE)
        WinShowWindow(hwnd, FALSE);
    DestroyTree(hwnd);
    return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
    return IsValid(hwnd) ? TRUE : FALSE;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = OwnWin(hwnd);
    if (!w || !pfnwp)
        return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    Window* w = QueryWin(hwnd);
    if (!w || !pch || cchMax <= 0)
        return 0;
    LONG n = std::min<LONG>(static_cast<LONG>(w->cls->name.size()), cchMax - 1);
    std::memcpy(pch, w->cls->name.data(), n);
    pch[n] = 0;
    return n;
}

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
    Window* w = Win(hwnd);
    if (w && w->queue)
        return w->queue->hab;
    return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT ? 1 : 0;
}

// ---- Relatives ----

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    if (hwnd == HWND_DESKTOP && (cmd == QW_TOP || cmd == QW_BOTTOM)) {
        std::lock_guard<std::mutex> guard(G().lock);
        if (G().topLevels.empty())
            return 0;
        return cmd == QW_TOP ? G().topLevels.front() : G().topLevels.back();
    }
    // Relatives are links, which any thread may follow.
    std::lock_guard<std::mutex> guard(G().lock);
    Window* w = FindLocked(hwnd);
    if (!w) {
        SetError(PMERR_INVALID_HWND);
        return 0;
    }
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER:
        return w->owner;
    case QW_TOP:
        return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    case QW_PREV:
    case QW_NEXTTOP:
    case QW_PREVTOP: {
        auto* list = SiblingList(w);
        if (!list)
            return 0;
        auto it = std::find(list->begin(), list->end(), hwnd);
        if (it == list->end())
            return 0;
        if (cmd == QW_NEXT || cmd == QW_NEXTTOP)
            return it + 1 == list->end() ? 0 : *(it + 1);
        return it == list->begin() ? 0 : *(it - 1);
    }
    }
    return 0;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
    std::vector<HWND> list;
    if (hwndParent == HWND_DESKTOP) {
        std::lock_guard<std::mutex> guard(G().lock);
        list = G().topLevels;
    } else if (Window* p = QueryWin(hwndParent)) {
        list = p->children;
    }
    for (HWND h : list)
        if (Window* c = Win(h); c && c->id == static_cast<USHORT>(id))
            return h;
    return 0;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
    for (Window* w = QueryWin(hwnd); w; w = Win(w->parent)) {
        if (w->hwnd == hwndParent || w->parent == hwndParent)
            return TRUE;
    }
    return FALSE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        w->owner = FindLocked(hwndNewOwner) ? hwndNewOwner : 0;
    }
    if (display::WindowId id = HostWindow(w)) {
        G().driver->SetOwner(id, HostInfo(w).owner);
        UpdateTaskList();
    }
    return TRUE;
}

// ---- Text ----

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    w->text = pszText ? pszText : "";
    if (w->top && w->top->driverId && G().driver)
        G().driver->SetTitle(w->top->driverId, w->text);
    if (w->cls->name == WC_FRAME)
        if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
            WinInvalidateRect(title, nullptr, FALSE);
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<ULONG>(w->text.size());
    wp.pszText = w->text.c_str();
    CallProc(w, WM_SETWINDOWPARAMS, &wp, MPVOID);
    return TRUE;
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Window* w = QueryWin(hwnd);
    if (!w || !pchBuffer || cchBufferMax <= 0)
        return 0;
    LONG n = std::min<LONG>(static_cast<LONG>(w->text.size()), cchBufferMax - 1);
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = 0;
    return n;
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    Window* w = QueryWin(hwnd);
    return w ? static_cast<LONG>(w->text.size()) : 0;
}

// ---- Presentation parameters ----

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
    Window* w = OwnWin(hwnd);
    if (!w || (cbParam && !pbParam))
        return FALSE;
    const BYTE* p = static_cast<const BYTE*>(pbParam);
    w->presParams[id].assign(p, p + cbParam);
    CallProc(w, WM_PRESPARAMCHANGED, MPFROMLONG(id), MPVOID);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs) {
    for (Window* w = QueryWin(hwnd); w;) {
        for (ULONG id : {id1, id2}) {
            if (id == 0)
                continue;
            auto it = w->presParams.find(id);
            if (it == w->presParams.end())
                continue;
            if (pulId)
                *pulId = id;
            std::vector<BYTE> value = it->second;
            bool index =
                (id == id1 && (fs & QPF_ID1COLORINDEX)) || (id == id2 && (fs & QPF_ID2COLORINDEX));
            if (index && value.size() == sizeof(LONG)) {
                LONG clr;
                std::memcpy(&clr, value.data(), sizeof clr);
                ULONG rgb = gpi::ColourToRgb(clr, 0xFFFFFF);
                value.assign(reinterpret_cast<BYTE*>(&rgb), reinterpret_cast<BYTE*>(&rgb) + 4);
            }
            ULONG n = std::min<ULONG>(cbBuf, static_cast<ULONG>(value.size()));
            if (pbBuf)
                std::memcpy(pbBuf, value.data(), n);
            return n;
        }
        if (fs & QPF_NOINHERIT)
            break;
        HWND next = w->owner ? w->owner : w->parent;
        w = Win(next);
    }
    return 0;
}
