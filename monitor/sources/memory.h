// Free memory and the swap file's size. Both figures are 64-bit byte counts; 0 when a figure
// cannot be had.
#pragma once

#include <os2.h>

// The swap file's name, found once per process from CONFIG.SYS of the boot drive; empty when
// it could not be found. Safe to call from several threads: the first call does the work.
PCSZ SwapInfo(void);
// The swap file's size from its directory entry; a short tone when it is not found.
ULONGLONG GetSwapSize(void);
ULONGLONG GetMemory(void);
