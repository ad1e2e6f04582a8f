// Statistics of the host a sockets module watches, beside its network records: the memory and
// processor figures of another host, read from that host's agent. Only a module that watches
// another host answers these requests; the local stack's module refuses them.
#pragma once

#include <cstdint>
#include <cstring>

#include "os2sock.h"

// SIOSTATHOSTMEM: available memory and swap in use, in bytes (64-bit).
#define SIOSTATHOSTMEM 0x6E60
#define HOSTMEM_SIZE 16
#define HOSTMEM_AVAILABLE 0
#define HOSTMEM_SWAP_IN_USE 8

// SIOSTATHOSTCPU: the host's processor load over its last period, in per cent (signed 32-bit);
// -1 while the agent has not yet given two readings to compare.
#define SIOSTATHOSTCPU 0x6E61
#define HOSTCPU_SIZE 4
#define HOSTCPU_LOAD 0

inline uint64_t SockStatGet64(const char* record, int offset) {
    uint64_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}
inline void SockStatPut64(char* record, int offset, uint64_t v) {
    std::memcpy(record + offset, &v, sizeof v);
}
