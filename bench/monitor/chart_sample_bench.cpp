// One sample of a chart from end to end on the headless display: the feeder's CHM_SAMPLE and
// CHM_READOUTS posted, the chart scrolled and drawn, its pixels presented. Counts the
// allocations of the loop.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "alloc/counting_new.h"
#include "chartframe.h"
#include "chartmsg.h"
#include "dos/system.h"
#include "os2.h"
#include "pm/core/hooks.h"

namespace {

void BM_ChartSampleEndToEnd(benchmark::State& state) {
    char pattern[] = "/tmp/tav-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("OS2_SYSTEM_ROOT", (std::string(pattern) + "/system").c_str(), 1);
    os2::dos::ResetCachedState();
    os2::pm::UseHeadlessDisplay(1024, 768);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND client = NULLHANDLE;
    if (!CreateChartFrame(hab, "Mem/Swap", &client, 150)) {
        state.SkipWithError("no chart");
        return;
    }
    os2::pm::PumpUntilIdle(5000);
    auto show = [&](long long value) {
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG(value), MPFROMLONG(CLR_NEUTRAL));
        WinPostMsg(client, CHM_READOUTS, MPFROMLONGLONG(value), MPFROMLONGLONG(value / 3));
        os2::pm::PumpUntilIdle(5000);
    };
    long long value = 0;
    auto sample = [&] {
        value = (value + 7919) % 100000;
        show(value);
    };
    // Past the first screenful, as a running chart is, with every character the read-outs of
    // the loop show drawn once: "1,000" is the only kind of text with a comma.
    for (int i = 0; i < 200; ++i)
        sample();
    show(1000);
    bench::AwaitQuietThreads();
    uint64_t before = bench::Allocations();
    for (auto _ : state)
        sample();
    bench::ReportAllocations(state, before);
    WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
    os2::pm::PumpUntilIdle(5000);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_ChartSampleEndToEnd);

} // namespace

BENCHMARK_MAIN();
