// Test hooks for pictures: PNG files of stores and of the composed headless desktop, and pel
// reading. Rows in a PNG run from the top; stores keep row 0 at the bottom, so files come out
// the way the screen shows them.
#pragma once

#include "display/headless/headless_driver.h"
#include "display/surface.h"

#include <string>

namespace os2::testing {

// Writes `surface` as an RGB PNG; false with `error` set when the file cannot be written.
bool SavePng(const display::Surface& surface, const std::string& path, std::string& error);
// Reads an 8-bit RGB or RGBA PNG (alpha is dropped) into `surface`.
bool LoadPng(const std::string& path, display::Surface& surface, std::string& error);

// The desktop as the user would see it, saved as a PNG.
bool SaveDesktopPng(const display::HeadlessDriver& driver, const std::string& path,
                    std::string& error);

// A top-level window's last presented pels, desktop orientation (row 0 at the bottom);
// an empty surface for an unknown window.
display::Surface WindowPixels(const display::HeadlessDriver& driver, display::WindowId id);
// A desktop pel as composed, or 0xFF000000 outside the screen.
uint32_t DesktopPel(const display::HeadlessDriver& driver, int x, int y);

} // namespace os2::testing
