// The kernel's text files (/proc, /sys) read whole: their size is not known before reading.
#pragma once

#include <os2.h>

#include <string>

BOOL ReadTextFile(const std::string& path, std::string* text);
