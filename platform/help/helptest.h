// What tests may ask the help manager: the help window an instance shows, if any.
#pragma once

#include <os2.h>

#include <cstdint>
#include <string>

namespace os2::help {

struct HelpWindowState {
    HWND frame = 0;
    HWND client = 0;
    uint32_t panelId = 0;
    std::string panelName;
    std::string title; // the frame's title
    int scrollTop = 0;
};

// False when the instance shows no help window.
bool QueryHelpWindow(HWND helpInstance, HelpWindowState& state);

} // namespace os2::help
