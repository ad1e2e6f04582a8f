// A chart's sample presented on a real X server (Xvfb), on a visual whose pels are the store's
// own (24) and on one that needs them converted (16): the scrolled strip of a chart's store put
// whole, and the strip moved by the server with only the new column put. Counts the
// allocations of the loop and the bytes written to the server. The CPU time is the program's
// side only: what Xlib writes to the connection, not the server's drawing.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alloc/counting_new.h"
#include "display/driver.h"
#include "display/tests/xserver.h"

namespace {

using namespace os2::display;

// Bytes this process has written so far: in the loops below, the requests to the server.
uint64_t BytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

// A chart of 162 x 64 pels shown on a private Xvfb, as a program shows it.
struct ChartOnServer {
    explicit ChartOnServer(benchmark::State& state)
        : server(state.range(0) == 16 ? "1024x768x16" : "1024x768x24") {
        if (!xtest::HaveXvfb()) {
            state.SkipWithError("Xvfb is not installed");
            return;
        }
        std::string error;
        driver = server.Running() ? CreateX11Driver(error) : nullptr;
        if (!driver) {
            state.SkipWithError("no X server");
            return;
        }
        id = driver->CreateTopLevel({{0, 0, cx, cy}, "Sample", "tavbench", TaskList::Hidden});
        driver->SetVisible(id, true);
        store.Resize(cx, cy, 0xFFFFFF);
        driver->Present(id, store, {{0, 0, cx, cy}});
        Event e;
        while (driver->WaitEvent(e, 100)) {
        }
    }
    void NewColumn(int x, int sample) {
        for (int y = 1; y < cy; ++y)
            store.Row(y)[x] = static_cast<uint32_t>((y + sample) * 0x040404);
    }
    static constexpr int cx = 162, cy = 64;
    xtest::XServer server;
    std::unique_ptr<Driver> driver;
    WindowId id = 0;
    Surface store;
};

void ReportBytes(benchmark::State& state, uint64_t before) {
    state.counters["bytes/iter"] = benchmark::Counter(static_cast<double>(BytesWritten() - before) /
                                                      static_cast<double>(state.iterations()));
}

// The strip presented whole after a scroll in the store, with no help from the server.
void BM_PresentChartSample(benchmark::State& state) {
    ChartOnServer chart(state);
    if (!chart.driver)
        return;
    const std::vector<Rect> strip{{ChartOnServer::cx - 121, 1, 120, ChartOnServer::cy - 1}};
    int sample = 0;
    uint64_t before = bench::Allocations(), bytes = BytesWritten();
    for (auto _ : state) {
        chart.store.Move({ChartOnServer::cx - 120, 1, 119, ChartOnServer::cy - 1}, -1, 0);
        chart.NewColumn(ChartOnServer::cx - 2, ++sample);
        chart.driver->Present(chart.id, chart.store, strip);
    }
    ReportBytes(state, bytes);
    bench::ReportAllocations(state, before);
}
BENCHMARK(BM_PresentChartSample)->Arg(24)->Arg(16);

// A sample as the window manager presents it: the server moves the strip in its picture of
// the window, and only the new column crosses the connection.
void BM_PresentChartSampleAfterServerScroll(benchmark::State& state) {
    ChartOnServer chart(state);
    if (!chart.driver)
        return;
    const Rect moved{ChartOnServer::cx - 120, 1, 119, ChartOnServer::cy - 1};
    const std::vector<Rect> column{{ChartOnServer::cx - 2, 1, 1, ChartOnServer::cy - 1}};
    int sample = 0;
    uint64_t before = bench::Allocations(), bytes = BytesWritten();
    for (auto _ : state) {
        chart.store.Move(moved, -1, 0);
        if (!chart.driver->Scroll(chart.id, moved, -1, 0)) {
            state.SkipWithError("the server keeps no picture of the window");
            return;
        }
        chart.NewColumn(ChartOnServer::cx - 2, ++sample);
        chart.driver->Present(chart.id, chart.store, column);
    }
    ReportBytes(state, bytes);
    bench::ReportAllocations(state, before);
}
BENCHMARK(BM_PresentChartSampleAfterServerScroll)->Arg(24)->Arg(16);

} // namespace

BENCHMARK_MAIN();
