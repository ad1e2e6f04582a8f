// X key symbols to virtual keys and characters.
#include "display/x11/x11_keys.h"

#include "os2pm.h"

#include <X11/keysym.h>

namespace os2::display::x11 {

namespace {

struct KeyName {
    KeySym keysym;
    unsigned key;
    uint32_t ch;
};

// Keys that carry a character as well keep it, as on the real keyboard driver.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACKSPACE, 0x08},
    {XK_Tab, VK_TAB, 0x09},
    {XK_ISO_Left_Tab, VK_BACKTAB, 0},
    {XK_Return, VK_NEWLINE, 0x0D},
    {XK_KP_Enter, VK_ENTER, 0x0D},
    {XK_Escape, VK_ESC, 0x1B},
    {XK_space, VK_SPACE, 0x20},
    {XK_Shift_L, VK_SHIFT, 0},
    {XK_Shift_R, VK_SHIFT, 0},
    {XK_Control_L, VK_CTRL, 0},
    {XK_Control_R, VK_CTRL, 0},
    {XK_Alt_L, VK_ALT, 0},
    {XK_Alt_R, VK_ALT, 0},
    {XK_Meta_L, VK_ALT, 0},
    {XK_ISO_Level3_Shift, VK_ALTGRAF, 0},
    {XK_Pause, VK_PAUSE, 0},
    {XK_Break, VK_BREAK, 0},
    {XK_Caps_Lock, VK_CAPSLOCK, 0},
    {XK_Prior, VK_PAGEUP, 0},
    {XK_KP_Prior, VK_PAGEUP, 0},
    {XK_Next, VK_PAGEDOWN, 0},
    {XK_KP_Next, VK_PAGEDOWN, 0},
    {XK_End, VK_END, 0},
    {XK_KP_End, VK_END, 0},
    {XK_Home, VK_HOME, 0},
    {XK_KP_Home, VK_HOME, 0},
    {XK_Left, VK_LEFT, 0},
    {XK_KP_Left, VK_LEFT, 0},
    {XK_Up, VK_UP, 0},
    {XK_KP_Up, VK_UP, 0},
    {XK_Right, VK_RIGHT, 0},
    {XK_KP_Right, VK_RIGHT, 0},
    {XK_Down, VK_DOWN, 0},
    {XK_KP_Down, VK_DOWN, 0},
    {XK_Print, VK_PRINTSCRN, 0},
    {XK_Sys_Req, VK_SYSRQ, 0},
    {XK_Insert, VK_INSERT, 0},
    {XK_KP_Insert, VK_INSERT, 0},
    {XK_Delete, VK_DELETE, 0},
    {XK_KP_Delete, VK_DELETE, 0},
    {XK_Scroll_Lock, VK_SCRLLOCK, 0},
    {XK_Num_Lock, VK_NUMLOCK, 0},
    {XK_F1, VK_F1, 0},
    {XK_F2, VK_F2, 0},
    {XK_F3, VK_F3, 0},
    {XK_F4, VK_F4, 0},
    {XK_F5, VK_F5, 0},
    {XK_F6, VK_F6, 0},
    {XK_F7, VK_F7, 0},
    {XK_F8, VK_F8, 0},
    {XK_F9, VK_F9, 0},
    {XK_F10, VK_F10, 0},
    {XK_F11, VK_F11, 0},
    {XK_F12, VK_F12, 0},
};

} // namespace

TranslatedKey TranslateKeysym(KeySym keysym) {
    if (keysym == XK_Menu)
        return {VK_F10, 0, true}; // the desktop's key for a window's menu: Shift+F10
    for (const KeyName& k : kKeys)
        if (k.keysym == keysym)
            return {k.key, k.ch};
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return {0, static_cast<uint32_t>(keysym)}; // Latin-1 symbols are their characters
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return {0, static_cast<uint32_t>('0' + (keysym - XK_KP_0))};
    if ((keysym & 0xFF000000) == 0x01000000)
        return {0, static_cast<uint32_t>(keysym & 0x00FFFFFF)};
    return {};
}

} // namespace os2::display::x11
