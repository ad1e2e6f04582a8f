// The memory and processor figures of a watched host, read through the sockets module like the
// network statistics (on an access of their own). Each read may wait for the agent, so only
// feeder threads read them.
#pragma once

#include <os2.h>

// Sets the access up, without a request: on the main thread, before the feeders read.
BOOL HostFiguresUsable(void);
// Available memory and swap in use, in bytes; FALSE when the agent did not give them.
BOOL GetHostMemory(ULONGLONG* freeMemory, ULONGLONG* swapInUse);
// The host's processor load over its last period, 0..100, or -1 while the agent has not yet
// given two readings to compare; FALSE when the agent did not give it.
BOOL GetHostLoad(LONG* load);
