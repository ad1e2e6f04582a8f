// The sockets library of the TCP/IP stack, as far as the statistics requests go: the four entry
// points a program resolves at run time, the three ioctl requests, and the byte layout of the
// records they fill. Records are packed and hold 32-bit counters in machine byte order; read and
// write them through SockStatGet/SockStatPut, never through a cast.
#pragma once

#include <cstring>

#include "os2def.h"

#define SO32DLL_MODULE_NAME "so32dll"

#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef SOCK_DGRAM
#define SOCK_DGRAM 2
#endif

// Exported entry points (the module exports them under these upper-case names).
typedef int (*PFNSOCKINIT)(void);
typedef int (*PFNSOCKET)(int family, int type, int protocol);
typedef int (*PFNSOCLOSE)(int socket);
typedef int (*PFNIOCTL)(int socket, int request, char* buffer, int size);

#define SIOSTATIP 0x6E2B
#define SIOSTATIF 0x6E30
#define SIOSTATTCP 0x6E29

// SIOSTATIP: IP statistics.
#define IPSTAT_SIZE 92
#define IPSTAT_PKTS_RECEIVED 0
#define IPSTAT_PKTS_SENT 48

// SIOSTATIF: a short header, then a fixed number of interface entries.
#define IFSTAT_SIZE 2222
#define IFSTAT_HEADER 2
#define IFSTAT_ENTRY_SIZE 111
#define IFSTAT_ENTRIES 20
#define IFSTAT_ENTRY(i) (IFSTAT_HEADER + IFSTAT_ENTRY_SIZE * (i))
#define IFSTAT_IN_USE 49         // 16-bit, non-zero for an entry in use
#define IFSTAT_BYTES_RECEIVED 67 // 32-bit
#define IFSTAT_BYTES_SENT 71     // 32-bit
// Where the header's 16-bit value is IFSTAT_WIDE, every entry in use also carries the high 32
// bits of its byte counts: 32-bit ones wrap more than once a period on fast links.
#define IFSTAT_WIDE 0x0040
#define IFSTAT_BYTES_RECEIVED_HIGH 75 // 32-bit
#define IFSTAT_BYTES_SENT_HIGH 79     // 32-bit

// SIOSTATTCP: TCP statistics. Two counters add up to the good traffic, five to the bad.
#define TCPSTAT_SIZE 188
#define TCPSTAT_GOOD_SENT 68
#define TCPSTAT_GOOD_RECEIVED 112
#define TCPSTAT_BAD_RETRANSMITTED 76
#define TCPSTAT_BAD_RECEIVED 132
#define TCPSTAT_BAD_LOST_RETRANSMIT 140
#define TCPSTAT_BAD_BACKLOG_DROP 148
#define TCPSTAT_BAD_QUEUE_DROP 156

inline ULONG SockStatGet32(const char* record, int offset) {
    ULONG v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}
inline USHORT SockStatGet16(const char* record, int offset) {
    USHORT v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}
inline void SockStatPut32(char* record, int offset, ULONG v) {
    std::memcpy(record + offset, &v, sizeof v);
}
inline void SockStatPut16(char* record, int offset, USHORT v) {
    std::memcpy(record + offset, &v, sizeof v);
}
