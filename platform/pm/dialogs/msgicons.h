// The icons of message boxes, drawn by the layer: information (a blue disc with "i"), warning
// (a yellow triangle with "!"), error (a red octagon with a white cross) and query (a green disc
// with "?"). Each is one 32 x 32 image.
#pragma once

#include <os2.h>

namespace os2::dlg {

// The icon for the MB_ icon bits of a box, as a pointer handle; NULLHANDLE for MB_NOICON.
HPOINTER MessageBoxIcon(ULONG mbIcon);

} // namespace os2::dlg
