// The program's resources: constant tables that programs register at start-up, looked up by
// (module, type, id). Kept apart from the dialog manager so that the window manager can load
// icons without depending on dialogs.
#include <os2.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Table {
    HMODULE module;
    const RESOURCEENTRY* entries;
    ULONG count;
};

// Tables are added while the program starts (static initialisers of several files), so the
// list is built on first use rather than at an unknown point of static initialisation.
struct Registry {
    std::mutex lock;
    std::vector<Table> tables;
};

Registry& Resources() {
    static Registry registry;
    return registry;
}

} // namespace

BOOL APIENTRY WinAddResourceTable(HMODULE hmod, const RESOURCEENTRY* entries, ULONG count) {
    if (!entries && count) {
        return FALSE;
    }
    Registry& registry = Resources();
    std::lock_guard guard(registry.lock);
    bool known = std::any_of(registry.tables.begin(), registry.tables.end(), [&](const Table& t) {
        return t.module == hmod && t.entries == entries;
    });
    if (!known) {
        registry.tables.push_back({hmod, entries, count});
    }
    return TRUE;
}

const void* APIENTRY WinQueryResource(HMODULE hmod, ULONG type, ULONG id) {
    Registry& registry = Resources();
    std::lock_guard guard(registry.lock);
    for (const Table& table : registry.tables) {
        if (table.module != hmod) {
            continue;
        }
        for (ULONG i = 0; i < table.count; ++i) {
            const RESOURCEENTRY& entry = table.entries[i];
            if (entry.type == type && entry.id == id) {
                return entry.data;
            }
        }
    }
    return nullptr;
}

// Icon handles are the constant records themselves: nothing needs freeing.
HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
    const auto* icon = static_cast<const ICONRES*>(WinQueryResource(hmod, RT_POINTER, idres));
    if (!icon || icon->count == 0) {
        return NULLHANDLE;
    }
    return reinterpret_cast<HPOINTER>(icon);
}
