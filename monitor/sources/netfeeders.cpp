// Feeders of the network charts: IP Pkts, IP Thru and Tcp GvB. The rates come from
// netrates.cpp, the counters from tcpip.cpp.
#include "../chart/chartmsg.h"
#include "diag.h"
#include "feeders.h"
#include "feederthreads.h"
#include "netrates.h"
#include "tcpip.h"

#define FEEDER_PERIOD 2000

namespace {

enum class IpFigure { Packets, Traffic };

void PostRates(HWND client, LONGLONG plotted, LONG upper, LONG lower) {
    WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(plotted), MPFROMULONG(CLR_NEUTRAL));
    // A rate is shown as the unsigned 32-bit number it is.
    WinPostMsg(client, CHM_READOUTS, MPFROMULONG((ULONG)upper), MPFROMULONG((ULONG)lower));
}

void IpFeeder(HWND client, FeederFlags* flags, IpFigure figure, LONG step) {
    flags->running = 1;
    WinPostMsg(client, CHM_SCALE, MPFROMLONG(0), MPFROMLONG(step));
    RateBaseline baseline = {};
    do {
        IpReading r;
        if (!GetIP(&r)) {
            Diagnostic("GetIP failed!\n");
        } else {
            bool packets = figure == IpFigure::Packets;
            RateSample s;
            if (RateStep(&baseline, r.time, packets ? r.pktsA : r.thruA,
                         packets ? r.pktsB : r.thruB, &s))
                PostRates(client, s.total, s.rateA, s.rateB);
        }
        DosSleep(FEEDER_PERIOD);
    } while (flags->stopRequested == 0);
    EndFeeder(flags, client);
}

} // namespace

void APIENTRY IPPktsThread(uintptr_t client) {
    IpFeeder((HWND)client, &IPPktsFlags, IpFigure::Packets, 4);
}

void APIENTRY IPThruThread(uintptr_t client) {
    IpFeeder((HWND)client, &IPThruFlags, IpFigure::Traffic, 100);
}

void APIENTRY TcpGvBThread(uintptr_t clientArg) {
    HWND client = (HWND)clientArg;
    TcpGvBFlags.running = 1;
    WinPostMsg(client, CHM_SCALE, MPFROMLONG(0), MPFROMLONG(4));
    RateBaseline baseline = {};
    do {
        TcpReading r;
        if (!GetTCP(&r)) {
            Diagnostic("GetTCP failed!\n");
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
    } while (TcpGvBFlags.stopRequested == 0);
    EndFeeder(&TcpGvBFlags, client);
}
