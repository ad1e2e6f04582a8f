// A dialog or message box as the dialog manager first shows it, after WM_INITDLG: the record it
// hands its observer, and the one tests read. Plain data; nothing of the manager's inside.
#pragma once

#include <os2.h>

#include <string>
#include <vector>

namespace os2::dlg {

// A control of a shown dialog, in template order.
struct ShownControl {
    HWND hwnd = NULLHANDLE;
    ULONG id = 0;
    std::string kind; // "button", "checkbox", "static", or the class name
    std::string text;
    ULONG style = 0;
};

struct ShownDialog {
    HWND hwnd = NULLHANDLE;
    HWND owner = NULLHANDLE;
    HWND parent = NULLHANDLE;
    ULONG id = 0;
    std::string title;
    std::string text; // a message box's text; for a dialog, its text statics joined by '\n'
    ULONG style = 0;  // a message box's MB_ flags; a dialog's frame style
    bool messageBox = false;
    std::vector<ShownControl> controls; // template order
};

} // namespace os2::dlg
