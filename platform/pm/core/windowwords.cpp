// Window words: the slots a class asks for, QWL_STYLE, QWS_ID, QWL_HMQ and the window's
// procedure. Only the window's thread changes them.
#include "wm.h"

#include <algorithm>

using namespace os2::pm;

namespace {

// The slot holding byte offset `index` (a multiple of four). Predefined classes and classes
// with fewer bytes still offer the QWL_USER slot.
uintptr_t* Slot(Window* w, LONG index) {
    if (!w || index < 0 || index % 4 != 0)
        return nullptr;
    size_t slot = static_cast<size_t>(index) / 4;
    if (index + 4 > static_cast<LONG>(std::max<ULONG>(w->cls->cbWords, 4)) ||
        slot >= w->words.size())
        return nullptr;
    return &w->words[slot];
}

} // namespace

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    if (index == QWP_PFNWP) {
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    uintptr_t* s = Slot(w, index);
    if (!s)
        return FALSE;
    *s = reinterpret_cast<uintptr_t>(p);
    return TRUE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = QueryWin(hwnd);
    if (w && index == QWP_PFNWP)
        return reinterpret_cast<PVOID>(w->proc);
    uintptr_t* s = Slot(w, index);
    return s ? reinterpret_cast<PVOID>(*s) : nullptr;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = OwnWin(hwnd);
    if (!w)
        return FALSE;
    if (index == QWL_STYLE) {
        w->style = (w->style & WS_VISIBLE) | (ul & ~WS_VISIBLE);
        return TRUE;
    }
    uintptr_t* s = Slot(w, index);
    if (!s)
        return FALSE;
    *s = ul;
    return TRUE;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = QueryWin(hwnd);
    if (!w)
        return 0;
    if (index == QWL_STYLE)
        return w->style;
    if (index == QWL_HMQ)
        return static_cast<ULONG>(w->queue ? w->queue->hmq : 0);
    uintptr_t* s = Slot(w, index);
    return s ? static_cast<ULONG>(*s) : 0;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = QueryWin(hwnd);
    if (!w)
        return 0;
    if (index == QWS_ID)
        return w->id;
    uintptr_t* s = index % 2 == 0 ? Slot(w, index - index % 4) : nullptr;
    if (!s)
        return 0;
    return static_cast<USHORT>(*s >> ((index % 4) * 8));
}

BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
    ULONG v = WinQueryWindowULong(hwnd, index);
    return WinSetWindowULong(hwnd, index, (v & ~flMask) | (flData & flMask));
}
