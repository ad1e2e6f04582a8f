// What the dialog manager tells an observer about the dialogs and message boxes it shows, so
// that tests can see every box and answer it. Inside the layer; programs never see it.
#pragma once

#include <os2.h>

#include <functional>
#include <string>
#include <vector>

namespace os2::dlg {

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

// Called on the dialog's thread each time a dialog or box is first shown, after WM_INITDLG.
// A handler that answers should post (not send) what it does: the box's modal loop may not run
// yet. An empty function removes the observer.
using DialogObserver = std::function<void(const ShownDialog&)>;
void SetDialogObserver(DialogObserver observer);

// The record of a dialog that exists now (for tests that look again later).
ShownDialog DescribeDialog(HWND hwndDlg);

} // namespace os2::dlg
