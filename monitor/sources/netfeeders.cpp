// Feeders of the network charts: IP Pkts, IP Thru and Tcp GvB. The rates come from
// netrates.cpp, the counters from tcpip.cpp.
#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "feederthreads.h"
#include "netrates.h"
#include "tcpip.h"

#define FEEDER_PERIOD 2000

namespace {

enum class IpFigure { Packets, Traffic };

void PostRates(HWND client, LONGLONG plotted, LONGLONG upper, LONGLONG lower, BOOL wide = FALSE) {
    WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(plotted), MPFROMULONG(CLR_NEUTRAL));
    // A rate is shown as the unsigned number it is, of 32 bits over 32-bit counters.
    if (wide)
        WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG((ULONGLONG)upper),
                   MPFROMULONGLONG((ULONGLONG)lower));
    else
        WinPostMsg(client, CHM_READOUTS, MPFROMULONG((ULONG)upper), MPFROMULONG((ULONG)lower));
}

void IpFeeder(HWND client, const ChartKind& kind, IpFigure figure) {
    kind.flags.running = 1;
    PostScale(client, kind);
    RateBaseline baseline = {};
    do {
        IpReading r;
        if (!GetIP(&r)) {
            ReadFailure("GetIP failed!\n");
        } else {
            bool packets = figure == IpFigure::Packets;
            BOOL wide = !packets && r.thruWide;
            RateSample s;
            if (packets ? RateStep(&baseline, r.time, r.pktsA, r.pktsB, &s)
                        : WideRateStep(&baseline, r.time, r.thruA, r.thruB, wide, &s))
                PostRates(client, s.total, s.rateA, s.rateB, wide);
        }
        DosSleep(FEEDER_PERIOD);
    } while (kind.flags.stopRequested == 0);
    EndFeeder(&kind.flags, client);
}

} // namespace

void IPPktsThread(HWND client, const ChartKind& kind) {
    IpFeeder(client, kind, IpFigure::Packets);
}

void IPThruThread(HWND client, const ChartKind& kind) {
    IpFeeder(client, kind, IpFigure::Traffic);
}

void TcpGvBThread(HWND client, const ChartKind& kind) {
    kind.flags.running = 1;
    PostScale(client, kind);
    RateBaseline baseline = {};
    do {
        TcpReading r;
        if (!GetTCP(&r)) {
            ReadFailure("GetTCP failed!\n");
        } else {
            RateBaseline last = baseline;
            RateSample s;
            if (RateStep(&baseline, r.time, r.bytesGood, r.bytesBad, &s)) {
                LONGLONG share;
                BOOL inconsistent;
                LONGLONG graph = BadShare(&s, &share, &inconsistent);
                if (inconsistent) {
                    DosBeep(440, 60);
                    ReportBadShare(&s, share, r.time, r.bytesGood, r.bytesBad, &last);
                }
                PostRates(client, graph, s.rateB, s.rateA);
            }
        }
        DosSleep(FEEDER_PERIOD);
    } while (kind.flags.stopRequested == 0);
    EndFeeder(&kind.flags, client);
}
