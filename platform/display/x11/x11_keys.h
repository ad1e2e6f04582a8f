// Keyboard translation of the X11 display: X key symbols to the window manager's virtual keys
// and characters.
#pragma once

#include <X11/X.h>

#include <cstdint>

namespace os2::display::x11 {

struct TranslatedKey {
    unsigned key = 0;     // VK_ code, 0 for a plain character key
    uint32_t ch = 0;      // Unicode character, 0 if the key gives none
    bool shifted = false; // the key stands for a shifted one (the Menu key for Shift+F10)
};

TranslatedKey TranslateKeysym(KeySym keysym);

} // namespace os2::display::x11
