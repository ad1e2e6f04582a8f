// Host figures over the sockets module's host requests.
#include "hostfigures.h"

#include <os2hoststat.h>

#include "../diag.h"
#include "../tcpip.h"

namespace {

TcpipAccess hostAccess;

BOOL Request(int request, PCSZ name, char* record, int size) {
    std::memset(record, 0, size_t(size));
    if (!TcpipUsable(&hostAccess))
        return FALSE;
    if (hostAccess.ioctl(hostAccess.handle, request, record, size) < 0) {
        Diagnostic("ioctl(%s) failed\n", name);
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
