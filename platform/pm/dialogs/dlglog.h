// The log of shown dialogs that end-to-end tests read (OS2_DIALOG_LOG).
#pragma once

#include "pm/dialogs/dlghooks.h"

namespace os2::dlg {

// Appends the dialog's record to the file OS2_DIALOG_LOG names; nothing when it is not set.
void LogShown(const ShownDialog& shown);

} // namespace os2::dlg
