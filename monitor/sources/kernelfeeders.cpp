// Feeders of the charts that read the kernel's own counters: CPU All (/proc/stat), Disk I/O
// (/proc/diskstats) and Temp (the sensors of /sys).
#include "../chart/chartmsg.h"
#include "chartkinds.h"
#include "diag.h"
#include "feederthreads.h"
#include "format.h"
#include "kernel/cpuload.h"
#include "kernel/diskio.h"
#include "kernel/sensors.h"
#include "msecs.h"

void CpuAllThread(HWND client, const ChartKind& kind) {
    CpuStat last, now;
    BOOL haveLast = FALSE;
    FeedEveryPeriod(client, kind, [&] {
        if (!ReadCpuStat("", &now)) {
            Diagnostic("ReadCpuStat failed!\n");
            return;
        }
        CpuAllSample s;
        if (haveLast && CpuAllStep(last, now, &s)) {
            WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(s.load), MPFROMULONG(CLR_NEUTRAL));
            WinPostMsg(client, CHM_READOUTS, MPFROMLONG(s.busiest), MPFROMULONG(s.processors));
        }
        std::swap(last, now);
        haveLast = TRUE;
    });
}

void DiskIOThread(HWND client, const ChartKind& kind) {
    DiskBytes last = {};
    LONGLONG lastTime = 0;
    BOOL haveLast = FALSE;
    FeedEveryPeriod(client, kind, [&] {
        DiskBytes now;
        LONGLONG time = GetMsecs();
        if (!ReadDiskBytes("", &now)) {
            Diagnostic("ReadDiskBytes failed!\n");
            return;
        }
        DiskRates r;
        if (haveLast && DiskRatesStep(last, now, time - lastTime, &r)) {
            WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(r.total), MPFROMULONG(CLR_NEUTRAL));
            WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(r.read), MPFROMULONGLONG(r.written));
        }
        last = now;
        lastTime = time;
        haveLast = TRUE;
    });
}

// Without a sensor nothing is posted, and the chart shows "LOST".
void TempThread(HWND client, const ChartKind& kind) {
    FeedEveryPeriod(client, kind, [&] {
        HottestSensor hottest;
        if (!FindHottest("", &hottest))
            return;
        LONG degrees = Degrees(hottest.millidegrees);
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(degrees), MPFROMULONG(CLR_NEUTRAL));
        WinPostMsg(client, CHM_READOUTS, MPFROMLONG(degrees),
                   MPFROMULONGLONG(ReadoutNameValue(ShortSensorName(hottest.name).c_str())));
    });
}
