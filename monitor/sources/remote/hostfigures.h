// The memory and processor figures of a watched host, read through the sockets module like the
// network statistics (on an access of their own). Each read may wait for the agent, so only
// feeder threads read them.
#pragma once

#include <os2.h>

#include <cstdint>

// Sets the access up, without a request: on the main thread, before the feeders read.
BOOL HostFiguresUsable(void);
// Available memory and swap in use, in bytes; FALSE when the agent did not give them.
BOOL GetHostMemory(ULONGLONG* freeMemory, ULONGLONG* swapInUse);
// The host's processor load over its last period, 0..100, or -1 while the agent has not yet
// given two readings to compare; FALSE when the agent did not give it.
BOOL GetHostLoad(LONG* load);
// The load of the host's busiest processor (0..100, a minute's average as the agent counts it)
// and how many processors it has; FALSE when the agent did not give them.
BOOL GetHostProcessors(LONG* busiest, ULONG* count);
// Bytes read and written on the host's whole disks since the access began.
BOOL GetHostDisk(uint64_t* read, uint64_t* written);
// The host's hottest temperature sensor, in thousandths of a degree Celsius, and its device
// name (at most 8 characters; name holds 9).
BOOL GetHostTemperature(LONG* millidegrees, char* name);
