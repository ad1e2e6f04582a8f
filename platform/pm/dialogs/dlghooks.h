// What the dialog manager tells an observer about the dialogs and message boxes it shows, so
// that tests can see every box and answer it. Inside the layer; programs never see it.
#pragma once

#include <os2.h>

#include "shown.h"

#include <functional>

namespace os2::dlg {

// Called on the dialog's thread each time a dialog or box is first shown, after WM_INITDLG.
// A handler that answers should post (not send) what it does: the box's modal loop may not run
// yet. An empty function removes the observer.
using DialogObserver = std::function<void(const ShownDialog&)>;
void SetDialogObserver(DialogObserver observer);

// The record of a dialog that exists now (for tests that look again later).
ShownDialog DescribeDialog(HWND hwndDlg);

} // namespace os2::dlg
