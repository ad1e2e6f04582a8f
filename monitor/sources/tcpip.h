// Access to the TCP/IP stack's statistics through its sockets library, loaded at run time so
// that the monitor also runs without TCP/IP. Two readers, each with an access of its own:
// GetIP (IP packets and interface traffic) and GetTCP (good and bad TCP traffic).
#pragma once

#include <atomic>
#include <os2.h>
#include <os2sock.h>

// Run-time access state: not yet tried, ready, or unavailable for good. The one-time set-up
// happens on the main thread, in a chart's start routine, before any feeder of the reader runs.
typedef struct _TcpipAccess {
    PCSZ moduleName = SO32DLL_MODULE_NAME;
    std::atomic<ULONG> firstCall{1};
    std::atomic<ULONG> unavailable{0};
    PFNSOCKINIT sockInit = nullptr;
    PFNSOCKET socket = nullptr;
    PFNSOCLOSE soclose = nullptr; // the socket lives with the process, or until it is forgotten
    PFNIOCTL ioctl = nullptr;
    int handle = -1;
    LONG family = AF_INET;
} TcpipAccess;

typedef struct _IpReading {
    LONG time;      // calendar time, whole seconds
    LONG pktsA;     // packets received
    LONG pktsB;     // packets sent
    LONGLONG thruA; // bytes received, over the interfaces in use
    LONGLONG thruB; // bytes sent
    BOOL thruWide;  // thruA and thruB are 64-bit counters; else 32-bit ones that wrap
} IpReading;

typedef struct _TcpReading {
    LONG time;
    LONG bytesGood;
    LONG bytesBad;
} TcpReading;

// Loads the sockets library and resolves its four entry points.
BOOL LoadTcpip(TcpipAccess* access);
// Sets the access up on its first call; FALSE (and "NoTcp") when it is unavailable.
BOOL TcpipUsable(TcpipAccess* access);

// The readers over the process's two accesses; 1 on success, 0 on failure.
BOOL GetIP(IpReading* reading);
BOOL GetTCP(TcpReading* reading);

// Whether the readers' accesses can be used, without a statistics request: the start routines
// of an instance that watches another host must not wait on the network.
BOOL IPAccessUsable(void);
BOOL TCPAccessUsable(void);

// Closes both readers' sockets and forgets their set-up, so that their next call sets them up
// again as in a new process: a program run again within one process must not inherit the
// last run's TCP/IP.
void ForgetTcpipAccess(void);

// The same over a given access.
BOOL ReadIP(TcpipAccess* access, IpReading* reading);
BOOL ReadTCP(TcpipAccess* access, TcpReading* reading);

// The counters of the records the statistics requests fill (32-bit wrapping sums).
void DecodeIpStat(const char* record, LONG* pktsA, LONG* pktsB);
void DecodeIfStat(const char* table, LONGLONG* thruA, LONGLONG* thruB, BOOL* wide);
void DecodeTcpStat(const char* record, LONG* bytesGood, LONG* bytesBad);
