// The help manager's instances. Start reading here: WinCreateHelpInstance loads the libraries
// an instance names and makes its object window; the window manager's help hook turns WM_HELP
// into a help request for the window's instance; the object window answers the messages that
// programs send it (HM_DISPLAY_HELP, HM_DISMISS_WINDOW, ...). helpwindow.cpp shows the panels.
//
// Help tables are not kept: an instance knows only whether it was given one, and with none
// every help request ends in HM_ERROR / HMERR_HELPTABLE_UNDEFINE to the window that asked, which
// then picks its panel itself.
#include "manager/instance.h"

#include "manager/libraries.h"
#include "pm/core/hooks.h"

#include <vector>

namespace os2::help {

namespace {

const char* const kInstanceClass = "#HelpInstance";

HWND AssociatedInstance(HWND hwnd) {
    return pm::AssociatedHelp(hwnd);
}

// The instance for `hwnd`: its own, an ancestor's, or (failing those) an owner's and its
// ancestors'. `associated` gets the window the instance was found on.
HWND InstanceInChain(HWND hwnd, HWND* associated) {
    int owners = 0;
    for (HWND w = hwnd; w != NULLHANDLE && w != HWND_DESKTOP && owners < 64;
         w = WinQueryWindow(w, QW_OWNER), ++owners) {
        int depth = 0;
        for (HWND p = w; p != NULLHANDLE && p != HWND_DESKTOP && p != HWND_OBJECT && depth < 64;
             p = WinQueryWindow(p, QW_PARENT), ++depth) {
            if (HWND instance = AssociatedInstance(p)) {
                if (associated)
                    *associated = p;
                return instance;
            }
        }
    }
    return NULLHANDLE;
}

// WM_HELP that a window left to the default processing.
MRESULT HelpRequest(HWND hwnd, MPARAM, MPARAM) {
    HWND target = NULLHANDLE;
    HWND instance = InstanceInChain(hwnd, &target);
    if (instance == NULLHANDLE)
        instance = InstanceInChain(WinQueryActiveWindow(HWND_DESKTOP), &target);
    Instance* inst = FindInstance(instance);
    if (!inst)
        return (MRESULT)0;
    inst->requester = target;
    inst->asker = hwnd;
    if (!inst->hasHelpTable)
        WinSendMsg(target, HM_ERROR, MPFROMLONG(HMERR_HELPTABLE_UNDEFINE), MPVOID);
    return (MRESULT)0;
}

// The window that errors of an instance go to: the last to ask for help, else any associated.
HWND ErrorWindow(const Instance& inst) {
    if (inst.requester != NULLHANDLE && WinIsWindow(NULLHANDLE, inst.requester))
        return inst.requester;
    for (HWND window : inst.associated)
        if (AssociatedInstance(window) == inst.hwnd)
            return window;
    return NULLHANDLE;
}

const Panel* LookUpPanel(const Instance& inst, MPARAM mp1, MPARAM mp2) {
    for (const auto& library : inst.libraries) {
        const Panel* panel = nullptr;
        if (LONGFROMMP(mp2) == HM_RESOURCEID)
            panel = library->FindById(SHORT1FROMMP(mp1));
        else if (LONGFROMMP(mp2) == HM_PANELNAME && PVOIDFROMMP(mp1))
            panel = library->FindByName(static_cast<const char*>(PVOIDFROMMP(mp1)));
        if (panel)
            return panel;
    }
    return nullptr;
}

MRESULT EXPENTRY InstanceWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Instance* inst = FindInstance(hwnd);
    if (!inst)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case HM_DISPLAY_HELP: {
        if (LONGFROMMP(mp2) != HM_RESOURCEID && LONGFROMMP(mp2) != HM_PANELNAME)
            return MRFROMLONG(HMERR_INVALID_PARAMETER);
        const Panel* panel = LookUpPanel(*inst, mp1, mp2);
        if (!panel) {
            // The program learns of it twice: from the answer, and as a help error that its
            // window reports to the user.
            if (HWND window = ErrorWindow(*inst))
                WinPostMsg(window, HM_ERROR, MPFROMLONG(HMERR_PANEL_NOT_FOUND), MPVOID);
            return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
        }
        ShowPanel(*inst, *panel);
        return MRFROMLONG(0);
    }
    case HM_DISMISS_WINDOW:
        return MRFROMLONG(DismissHelpWindow(*inst) ? FALSE : TRUE);
    case HM_EXT_HELP:
    case HM_HELP_INDEX:
    case HM_HELP_CONTENTS:
    case HM_KEYS_HELP:
        // Without a help table there is no extended help, index or keys panel to show.
        if (HWND window = ErrorWindow(*inst))
            WinSendMsg(window, msg == HM_EXT_HELP ? HM_EXT_HELP_UNDEFINED : HM_ERROR,
                       msg == HM_EXT_HELP ? MPVOID : MPFROMLONG(HMERR_HELPTABLE_UNDEFINE), MPVOID);
        return MRFROMLONG(0);
    case HM_SET_ACTIVE_WINDOW:
        inst->activeWindow = HWNDFROMMP(mp1);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

Instance* FindInstance(HWND hwnd) {
    return pm::DataOf<Instance>(hwnd);
}

Instance* CreateInstance(HAB hab) {
    WinRegisterClass(hab, kInstanceClass, InstanceWndProc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                HWND_BOTTOM, 0, nullptr, nullptr);
    if (hwnd == NULLHANDLE)
        return nullptr;
    Instance* inst = pm::MakeData<Instance>(hwnd); // a window of this thread
    inst->hwnd = hwnd;
    inst->hab = hab;
    os2::pm::SetHelpHook(HelpRequest);
    return inst;
}

} // namespace os2::help

using namespace os2::help;

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT init) {
    if (!init)
        return NULLHANDLE;
    // Programs fill cb with the record's size where pointers are 32 bits wide.
    if (init->cb < HELPINIT_CB_32) {
        init->ulReturnCode = HMERR_INVALID_PARAMETER;
        return NULLHANDLE;
    }
    std::vector<std::shared_ptr<const HelpFile>> libraries;
    for (const std::string& name :
         SplitLibraryNames(init->pszHelpLibraryName ? init->pszHelpLibraryName : "")) {
        auto path = FindHelpFile(name);
        if (!path) {
            init->ulReturnCode = HMERR_OPEN_LIB_FILE;
            return NULLHANDLE;
        }
        auto file = LoadSharedHelpFile(*path);
        if (!file) {
            init->ulReturnCode = HMERR_READ_LIB_FILE;
            return NULLHANDLE;
        }
        libraries.push_back(std::move(file));
    }

    Instance* inst = CreateInstance(hab);
    if (!inst) {
        init->ulReturnCode = HMERR_ALLOCATE_SEGMENT;
        return NULLHANDLE;
    }
    inst->windowTitle = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
    // A table in memory would be usable; a resource id names a table only if the module has
    // one, and the programs' modules never carry help tables.
    uintptr_t table = reinterpret_cast<uintptr_t>(init->phtHelpTable);
    inst->hasHelpTable = table != 0 && HIUSHORT(table) != 0xFFFF;
    inst->libraries = std::move(libraries);
    init->ulReturnCode = 0;
    return inst->hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
    Instance* inst = FindInstance(hwndHelpInstance);
    if (!inst)
        return FALSE;
    DismissHelpWindow(*inst);
    for (HWND window : inst->associated)
        if (AssociatedInstance(window) == hwndHelpInstance)
            os2::pm::AssociateHelp(window, NULLHANDLE);
    os2::pm::SetData(hwndHelpInstance, nullptr);
    WinDestroyWindow(hwndHelpInstance);
    return TRUE;
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    if (!WinIsWindow(NULLHANDLE, hwndApp))
        return FALSE;
    if (hwndHelpInstance == NULLHANDLE)
        return os2::pm::AssociateHelp(hwndApp, NULLHANDLE);
    Instance* inst = FindInstance(hwndHelpInstance);
    if (!inst || !os2::pm::AssociateHelp(hwndApp, hwndHelpInstance))
        return FALSE;
    // Windows that went or left it drop out as others come.
    std::erase_if(inst->associated, [&](HWND w) {
        return w == hwndApp || AssociatedInstance(w) != hwndHelpInstance;
    });
    inst->associated.push_back(hwndApp);
    return TRUE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
    return InstanceInChain(hwndApp, nullptr);
}
