// The log of shown dialogs for tests on a real display: when OS2_DIALOG_LOG names a file, each
// dialog and message box that is shown adds its record there, with the screen rectangle of
// every control (top-left origin, as X tools count), so a script can find a button to click.
//
//   dialog  <handle> <id> <title> <style> <owner> <message box 0/1> <text>
//   control <dialog handle> <id> <kind> <label without ~> <x> <y> <width> <height>
//
// Fields are separated by tabs; tabs, line feeds and backslashes in texts are escaped.
#include "pm/dialogs/dlglog.h"
#include "pm/dialogs/dlghooks.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace os2::dlg {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '~') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '~') {
            out += '~'; // a literal tilde
            ++i;
        }
    }
    return out;
}

} // namespace

void LogShown(const ShownDialog& shown) {
    const char* path = std::getenv("OS2_DIALOG_LOG");
    if (!path || !*path) {
        return;
    }
    static std::mutex lock;
    std::lock_guard guard(lock);
    FILE* file = std::fopen(path, "a");
    if (!file) {
        return;
    }
    std::fprintf(file, "dialog\t0x%lx\t%lu\t%s\t0x%lx\t0x%lx\t%d\t%s\n",
                 static_cast<unsigned long>(shown.hwnd), static_cast<unsigned long>(shown.id),
                 Escaped(shown.title).c_str(), static_cast<unsigned long>(shown.style),
                 static_cast<unsigned long>(shown.owner), shown.messageBox ? 1 : 0,
                 Escaped(shown.text).c_str());
    LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    for (const ShownControl& control : shown.controls) {
        SWP swp = {};
        WinQueryWindowPos(control.hwnd, &swp);
        POINTL corner = {0, 0};
        WinMapWindowPoints(control.hwnd, HWND_DESKTOP, &corner, 1);
        std::fprintf(file, "control\t0x%lx\t%lu\t%s\t%s\t%ld\t%ld\t%ld\t%ld\n",
                     static_cast<unsigned long>(shown.hwnd), static_cast<unsigned long>(control.id),
                     control.kind.c_str(), Escaped(Plain(control.text)).c_str(),
                     static_cast<long>(corner.x),
                     static_cast<long>(screenHeight - corner.y - swp.cy), static_cast<long>(swp.cx),
                     static_cast<long>(swp.cy));
    }
    std::fclose(file);
}

} // namespace os2::dlg
