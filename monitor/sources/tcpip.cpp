// Loading the sockets library and the two statistics readers.
#include "tcpip.h"

#include <cstring>
#include <ctime>

#include "diag.h"

namespace {

TcpipAccess ipAccess;
TcpipAccess tcpAccess;

struct EntryName {
    PCSZ exported; // the module exports its entry points in upper case
    PCSZ shown;
};

const EntryName kEntries[] = {
    {"SOCK_INIT", "sock_init"}, {"SOCKET", "socket"}, {"SOCLOSE", "soclose"}, {"IOCTL", "ioctl"}};

void SetUp(TcpipAccess* access) {
    access->firstCall = 0;
    BOOL loaded = LoadTcpip(access);
    access->unavailable = loaded ? 0 : 1;
    if (loaded) {
        access->sockInit();
        access->handle = access->socket(access->family, SOCK_DGRAM, 0);
        if (access->handle < 0)
            access->unavailable = 1;
    }
}

// Entry points come back untyped; the generic function type makes the cast explicit.
template <typename T> T EntryAs(PFN entry) {
    return reinterpret_cast<T>(reinterpret_cast<void (*)(void)>(entry));
}

// Seconds since 1970 (UTC) by the system's clock: the local date and time it shows, less
// its offset from UTC.
LONG Now() {
    DATETIME dt;
    DosGetDateTime(&dt);
    std::tm local = {};
    local.tm_year = dt.year - 1900;
    local.tm_mon = dt.month - 1;
    local.tm_mday = dt.day;
    local.tm_hour = dt.hours;
    local.tm_min = dt.minutes;
    local.tm_sec = dt.seconds;
    return (LONG)(ULONG)(ULONGLONG)(timegm(&local) + (std::time_t)dt.timezone * 60);
}

} // namespace

BOOL TcpipUsable(TcpipAccess* access) {
    if (access->firstCall)
        SetUp(access);
    if (access->unavailable) {
        Diagnostic("NoTcp\n");
        return FALSE;
    }
    return TRUE;
}

BOOL LoadTcpip(TcpipAccess* access) {
    char failName[256] = "";
    HMODULE module = NULLHANDLE;
    APIRET rc = DosLoadModule(failName, sizeof failName, access->moduleName, &module);
    if (rc != NO_ERROR) {
        Diagnostic("Failed (%ld) to load tcpipdll for %s\n", (long)rc, failName);
        return FALSE;
    }
    PFN entries[4] = {};
    for (int i = 0; i < 4; ++i) {
        rc = DosQueryProcAddr(module, 0, kEntries[i].exported, &entries[i]);
        if (rc != NO_ERROR) {
            Diagnostic("Failed (%ld) to load tcpipdll::%s\n", (long)rc, kEntries[i].shown);
            return FALSE;
        }
    }
    access->sockInit = EntryAs<PFNSOCKINIT>(entries[0]);
    access->socket = EntryAs<PFNSOCKET>(entries[1]);
    access->soclose = EntryAs<PFNSOCLOSE>(entries[2]);
    access->ioctl = EntryAs<PFNIOCTL>(entries[3]);
    return TRUE;
}

BOOL ReadIP(TcpipAccess* access, IpReading* reading) {
    char ip[IPSTAT_SIZE];
    if (!TcpipUsable(access) || access->ioctl(access->handle, SIOSTATIP, ip, sizeof ip) < 0) {
        if (!access->unavailable)
            ReadFailure("ioctl(SIOSTATIP) failed\n");
        reading->pktsA = reading->pktsB = 0;
        reading->thruA = reading->thruB = 0;
        reading->thruWide = FALSE;
        return FALSE;
    }
    reading->time = Now();
    DecodeIpStat(ip, &reading->pktsA, &reading->pktsB);
    reading->thruA = reading->thruB = 0;
    reading->thruWide = FALSE;

    char table[IFSTAT_SIZE];
    std::memset(table, 0, sizeof table);
    if (access->ioctl(access->handle, SIOSTATIF, table, sizeof table) < 0) {
        ReadFailure("ioctl(SIOSTATIF) failed\n");
        return FALSE;
    }
    DecodeIfStat(table, &reading->thruA, &reading->thruB, &reading->thruWide);
    return TRUE;
}

BOOL ReadTCP(TcpipAccess* access, TcpReading* reading) {
    char tcp[TCPSTAT_SIZE];
    std::memset(tcp, 0, sizeof tcp);
    if (!TcpipUsable(access) || access->ioctl(access->handle, SIOSTATTCP, tcp, sizeof tcp) < 0) {
        if (!access->unavailable)
            ReadFailure("ioctl(SIOSTATTCP) failed\n");
        reading->bytesGood = reading->bytesBad = 0;
        return FALSE;
    }
    reading->time = Now();
    DecodeTcpStat(tcp, &reading->bytesGood, &reading->bytesBad);
    return TRUE;
}

BOOL GetIP(IpReading* reading) {
    return ReadIP(&ipAccess, reading);
}
BOOL GetTCP(TcpReading* reading) {
    return ReadTCP(&tcpAccess, reading);
}

BOOL IPAccessUsable(void) {
    return TcpipUsable(&ipAccess);
}
BOOL TCPAccessUsable(void) {
    return TcpipUsable(&tcpAccess);
}

void ForgetTcpipAccess(void) {
    for (TcpipAccess* access : {&ipAccess, &tcpAccess}) {
        if (access->handle >= 0 && access->soclose)
            access->soclose(access->handle);
        access->handle = -1;
        access->sockInit = nullptr;
        access->socket = nullptr;
        access->soclose = nullptr;
        access->ioctl = nullptr;
        access->unavailable = 0;
        access->firstCall = 1;
    }
}
