// Host figures over the sockets module's host requests.
#include "hostfigures.h"

#include <os2hoststat.h>

#include "diag.h"
#include "tcpip.h"

namespace {

TcpipAccess hostAccess;

// A figure an agent may well lack (disks, sensors) fails quietly: its chart says it once.
BOOL Request(int request, PCSZ name, char* record, int size, BOOL report = TRUE) {
    std::memset(record, 0, size_t(size));
    if (!TcpipUsable(&hostAccess))
        return FALSE;
    if (hostAccess.ioctl(hostAccess.handle, request, record, size) < 0) {
        if (report)
            ReadFailure("ioctl(%s) failed\n", name);
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL HostFiguresUsable(void) {
    return TcpipUsable(&hostAccess);
}

BOOL GetHostMemory(ULONGLONG* freeMemory, ULONGLONG* swapInUse) {
    char record[HOSTMEM_SIZE];
    if (!Request(SIOSTATHOSTMEM, "SIOSTATHOSTMEM", record, sizeof record))
        return FALSE;
    *freeMemory = SockStatGet64(record, HOSTMEM_AVAILABLE);
    *swapInUse = SockStatGet64(record, HOSTMEM_SWAP_IN_USE);
    return TRUE;
}

BOOL GetHostLoad(LONG* load) {
    char record[HOSTCPU_SIZE];
    if (!Request(SIOSTATHOSTCPU, "SIOSTATHOSTCPU", record, sizeof record))
        return FALSE;
    *load = (LONG)SockStatGet32(record, HOSTCPU_LOAD);
    return TRUE;
}

BOOL GetHostProcessors(LONG* busiest, ULONG* count) {
    char record[HOSTPROCS_SIZE];
    if (!Request(SIOSTATHOSTPROCS, "SIOSTATHOSTPROCS", record, sizeof record, FALSE))
        return FALSE;
    *busiest = (LONG)SockStatGet32(record, HOSTPROCS_BUSIEST);
    *count = SockStatGet32(record, HOSTPROCS_COUNT);
    return TRUE;
}

BOOL GetHostDisk(uint64_t* read, uint64_t* written) {
    char record[HOSTDISK_SIZE];
    if (!Request(SIOSTATHOSTDISK, "SIOSTATHOSTDISK", record, sizeof record, FALSE))
        return FALSE;
    *read = SockStatGet64(record, HOSTDISK_READ);
    *written = SockStatGet64(record, HOSTDISK_WRITTEN);
    return TRUE;
}

BOOL GetHostTemperature(LONG* millidegrees, char* name) {
    char record[HOSTTEMP_SIZE];
    if (!Request(SIOSTATHOSTTEMP, "SIOSTATHOSTTEMP", record, sizeof record, FALSE))
        return FALSE;
    *millidegrees = (LONG)SockStatGet32(record, HOSTTEMP_MILLIDEGREES);
    std::memcpy(name, record + HOSTTEMP_NAME, HOSTTEMP_NAME_SIZE);
    name[HOSTTEMP_NAME_SIZE] = '\0';
    return TRUE;
}
