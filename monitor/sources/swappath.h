// Finding the swap file from the SWAPPATH statement of CONFIG.SYS.
#pragma once

#include <cstdio>
#include <os2.h>
#include <string>

// Reads the configuration text up to its first line that starts with SWAPPATH (in any case)
// and, if that line is well formed, sets *swapFile to its directory followed by
// "\swapper.dat". A malformed statement writes its diagnostic line. Returns whether a name
// was found.
BOOL ReadSwapPath(FILE* config, std::string* swapFile);

// The whole discovery over the named configuration file: the diagnostic lines for a file that
// cannot be opened and for a swap file that cannot be located. Empty when not found.
std::string DiscoverSwapFile(PCSZ configName, ULONG bootDrive, FILE* (*open)(PCSZ name));
