// Feeders of the charts that read the kernel's own counters: CPU All (/proc/stat), Disk I/O
// (/proc/diskstats) and Temp (the sensors of /sys).
#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "feederthreads.h"
#include "format.h"
#include "kernel/cpuload.h"
#include "kernel/diskio.h"
#include "kernel/sensors.h"
#include "msecs.h"

// Each feeder hands FeedEveryPeriod a callback that takes one reading and posts it to the client
// window as two messages, CHM_SAMPLE with the plotted value and CHM_READOUTS with two further
// figures. Processor and disk figures are differences, so those feeders keep the previous reading
// between calls and post nothing for the first one. A failed read leaves that reading in place,
// and the next good one then covers the longer gap. Temperatures need no history.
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
        // The new reading becomes the baseline even when nothing was posted. Swapping avoids
        // copying the processor list, and the old one left in now is cleared by the next parse.
        std::swap(last, now);
        haveLast = TRUE;
    });
}

void PostDiskRates(HWND client, DiskBaseline* baseline, const DiskBytes& now) {
    DiskRates r;
    if (!DiskRatesStep(baseline, now, GetMsecs(), &r))
        return;
    WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(r.total), MPFROMULONG(CLR_NEUTRAL));
    WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(r.read), MPFROMULONGLONG(r.written));
}

void PostHottest(HWND client, LONG millidegrees, const std::string& name) {
    // Rounded once, so the plotted value and the read-out agree.
    LONG degrees = Degrees(millidegrees);
    WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(degrees), MPFROMULONG(CLR_NEUTRAL));
    WinPostMsg(client, CHM_READOUTS, MPFROMLONG(degrees),
               MPFROMULONGLONG(ReadoutNameValue(ShortSensorName(name).c_str())));
}

void DiskIOThread(HWND client, const ChartKind& kind) {
    DiskBaseline baseline = {};
    FeedEveryPeriod(client, kind, [&] {
        DiskBytes now;
        if (ReadDiskBytes("", &now))
            PostDiskRates(client, &baseline, now);
        else
            Diagnostic("ReadDiskBytes failed!\n");
    });
}

// Without a sensor nothing is posted, and the chart shows "LOST".
void TempThread(HWND client, const ChartKind& kind) {
    FeedEveryPeriod(client, kind, [&] {
        HottestSensor hottest;
        if (FindHottest("", &hottest))
            PostHottest(client, hottest.millidegrees, hottest.name);
    });
}
