// X key symbols become the virtual keys and characters that the window manager expects.
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "display/x11/x11_keys.h"
#include "os2pm.h"

#include <X11/keysym.h>

using os2::display::x11::TranslateKeysym;

TEST(X11Keys, Translation) {
    struct Case {
        KeySym keysym;
        unsigned key;
        uint32_t ch;
        bool shifted = false;
    } cases[] = {
        {XK_Return, VK_NEWLINE, '\r'},
        {XK_KP_Enter, VK_ENTER, '\r'},
        {XK_Escape, VK_ESC, 0x1B},
        {XK_space, VK_SPACE, ' '},
        {XK_Tab, VK_TAB, '\t'},
        {XK_ISO_Left_Tab, VK_BACKTAB, 0},
        {XK_F1, VK_F1, 0},
        {XK_F10, VK_F10, 0},
        {XK_Menu, VK_F10, 0, true}, // a window's menu, as Shift+F10
        {XK_Alt_L, VK_ALT, 0},
        {XK_a, 0, 'a'},
        {XK_A, 0, 'A'},
        {XK_asciitilde, 0, '~'},
        {XK_udiaeresis, 0, 0xFC},
        {XK_KP_7, 0, '7'},
        {0x010020AC, 0, 0x20AC},
        {XK_Hyper_L, 0, 0},
    };
    for (const Case& c : cases) {
        auto t = TranslateKeysym(c.keysym);
        EXPECT_EQ(t.key, c.key) << std::hex << c.keysym;
        EXPECT_EQ(t.ch, c.ch) << std::hex << c.keysym;
        EXPECT_EQ(t.shifted, c.shifted) << std::hex << c.keysym;
    }
}
