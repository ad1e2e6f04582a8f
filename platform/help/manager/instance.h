// Help instances as the manager keeps them: the libraries an instance has loaded, the windows
// associated with it, and its help window.
#pragma once

#include "format/helpfile.h"
#include "pm/core/hooks.h"

#include <os2.h>

#include <memory>
#include <string>
#include <vector>

namespace os2::help {

struct HelpView {
    HWND frame = 0;
    HWND client = 0;
    const Panel* panel = nullptr;
    HWND beside = 0;   // the window it was placed beside
    int scrollTop = 0; // pixels of the text scrolled out at the top
    bool quitOnClose = false;
};

// The data of the instance's object window, so it goes with that window.
struct Instance : pm::WindowData {
    HWND hwnd = 0; // the instance's object window
    HAB hab = 0;
    std::string windowTitle;
    bool hasHelpTable = false;
    std::vector<std::shared_ptr<const HelpFile>> libraries; // never null
    HWND requester = 0;           // the associated window whose help request came last
    HWND asker = 0;               // the window that made that request: an owned box, say
    HWND activeWindow = 0;        // HM_SET_ACTIVE_WINDOW: help windows go beside it
    bool quitOnClose = false;     // the viewer's: its help window is the program's only window
    std::vector<HWND> associated; // windows it was associated with; each knows its instance
    HelpView view;
};

// The instance of an object window; null for anything else and on other threads.
Instance* FindInstance(HWND hwnd);
// A new instance with its object window and nothing loaded; null when no window can be made.
Instance* CreateInstance(HAB hab);

// The help window (helpwindow.cpp).
void ShowPanel(Instance& instance, const Panel& panel);
bool DismissHelpWindow(Instance& instance); // false when none was open

} // namespace os2::help
