// The feeder threads' start and the stop protocol.
#include "feeders.h"

#include "chartkinds.h"
#include "chartmsg.h"

namespace {

// What a new feeder thread needs, handed over through its one thread argument.
struct FeederStart {
    ChartFeeder feeder;
    HWND client;
    const ChartKind* kind;
};

void APIENTRY FeederThread(uintptr_t arg) {
    FeederStart start = *reinterpret_cast<FeederStart*>(arg);
    delete reinterpret_cast<FeederStart*>(arg);
    start.feeder(start.client, *start.kind);
}

} // namespace

void StartFeeder(const ChartKind& kind, ChartFeeder feeder, HWND client) {
    kind.flags.running = 1;
    auto* start = new FeederStart{feeder, client, &kind};
    TID tid = 0;
    if (DosCreateThread(&tid, FeederThread, reinterpret_cast<uintptr_t>(start), CREATE_READY,
                        kind.stackSize) != NO_ERROR) {
        delete start;
        kind.flags.running = 0; // nothing will ever clear it, and a stop would wait for ever
    }
}

void StopFeeder(FeederFlags* flags) {
    if (flags->running == 0)
        return;
    flags->stopRequested = 1;
    while (flags->running != 0)
        DosSleep(500);
}

void PostScale(HWND client, const ChartKind& kind) {
    if (kind.scale.fixed != 0 || kind.scale.step != 0)
        WinPostMsg(client, CHM_SCALE, MPFROMLONG(kind.scale.fixed), MPFROMLONG(kind.scale.step));
}

void EndFeeder(FeederFlags* flags, HWND client) {
    WinPostMsg(client, CHM_ENDED, MPVOID, MPVOID);
    flags->stopRequested = 0;
    flags->running = 0;
}
