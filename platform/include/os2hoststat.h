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

// SIOSTATHOSTPROCS: the load of the host's busiest processor, in per cent (signed 32-bit), and
// how many processors it has.
#define SIOSTATHOSTPROCS 0x6E62
#define HOSTPROCS_SIZE 8
#define HOSTPROCS_BUSIEST 0
#define HOSTPROCS_COUNT 4

// SIOSTATHOSTDISK: bytes read and written on the host's whole disks since the module began
// (64-bit; partitions, loop, RAM and device-mapper devices are not counted again).
#define SIOSTATHOSTDISK 0x6E63
#define HOSTDISK_SIZE 16
#define HOSTDISK_READ 0
#define HOSTDISK_WRITTEN 8

// SIOSTATHOSTTEMP: the host's hottest temperature sensor, in thousandths of a degree Celsius
// (signed 32-bit), and its device name cut to 8 characters (NUL-padded, not terminated).
#define SIOSTATHOSTTEMP 0x6E64
#define HOSTTEMP_SIZE 12
#define HOSTTEMP_MILLIDEGREES 0
#define HOSTTEMP_NAME 4
#define HOSTTEMP_NAME_SIZE 8

inline uint64_t SockStatGet64(const char* record, int offset) {
    uint64_t v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}
inline void SockStatPut64(char* record, int offset, uint64_t v) {
    std::memcpy(record + offset, &v, sizeof v);
}
