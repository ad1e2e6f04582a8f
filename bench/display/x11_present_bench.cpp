// A chart's sample presented on a real X server (Xvfb): the scrolled strip of a chart's store,
// 160 of its 162 columns and 42 of its 64 rows, put to its window as the program puts it every
// period, on a visual whose pels are the store's own (24) and on one that needs them converted
// (16). Counts the allocations of the loop. The CPU time is the program's side only: what
// Xlib writes to the connection, not the server's drawing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc/counting_new.h"
#include "display/driver.h"
#include "display/tests/xserver.h"

namespace {

using namespace os2::display;

void BM_PresentChartSample(benchmark::State& state) {
    if (!xtest::HaveXvfb()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    xtest::XServer server(state.range(0) == 16 ? "1024x768x16" : "1024x768x24");
    std::string error;
    auto driver = server.Running() ? CreateX11Driver(error) : nullptr;
    if (!driver) {
        state.SkipWithError("no X server");
        return;
    }
    const int cx = 162, cy = 64;
    WindowId id = driver->CreateTopLevel({{0, 0, cx, cy}, "Sample", "tavbench", TaskList::Hidden});
    driver->SetVisible(id, true);
    Surface store;
    store.Resize(cx, cy, 0xFFFFFF);
    driver->Present(id, store, {{0, 0, cx, cy}});
    Event e;
    while (driver->WaitEvent(e, 100)) {
    }
    const std::vector<Rect> strip{{1, 1, 160, 42}};
    int column = 0;
    uint64_t before = bench::Allocations();
    for (auto _ : state) {
        column = (column + 1) % 160;
        for (int y = 1; y < 43; ++y)
            store.Row(y)[1 + column] = static_cast<uint32_t>(y * 0x040404);
        driver->Present(id, store, strip);
    }
    bench::ReportAllocations(state, before);
}
BENCHMARK(BM_PresentChartSample)->Arg(24)->Arg(16);

} // namespace

BENCHMARK_MAIN();
