// What one reading of the host's network tables costs the sockets module: the snmp and netstat
// tables, each file's text taken from the kernel and the records' fields taken from it, the
// taking alone, and the interface table with its counted interfaces. The loops must not
// allocate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "alloc/counting_new.h"
#include "netcounters.h"
#include "proctables.h"
#include "statrecords.h"
#include "tcproles.h"

namespace {

so32::KeyedTable TableOf(const char* path) {
    if (std::string_view(path) == "/proc/net/netstat")
        return so32::KeyedTable{so32::kTcpNetstatFields};
    return so32::KeyedTable{so32::kIpStatFields, so32::kTcpSnmpFields};
}

// Times `read` after a first call, which warms it; that call's 0 means there is nothing to read.
template <typename Read> void MeasureReadings(benchmark::State& state, Read read) {
    if (read() == 0) {
        state.SkipWithError("the host's table cannot be read");
        return;
    }
    uint64_t before = bench::Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
    bench::ReportAllocations(state, before);
}

void BM_ReadTable(benchmark::State& state, const char* path) {
    so32::ProcTable file(path, true);
    so32::KeyedTable table = TableOf(path);
    MeasureReadings(state, [&] {
        return file.With(std::chrono::milliseconds(0), [&](std::string_view text, bool) {
            table.Read(text);
            return text.size();
        });
    });
}
BENCHMARK_CAPTURE(BM_ReadTable, snmp, "/proc/net/snmp");
BENCHMARK_CAPTURE(BM_ReadTable, netstat, "/proc/net/netstat");

void BM_TakeFields(benchmark::State& state, const char* path) {
    so32::ProcTable file(path, true);
    std::string text = file.With(std::chrono::milliseconds(0),
                                 [](std::string_view t, bool) { return std::string(t); });
    so32::KeyedTable table = TableOf(path);
    MeasureReadings(state, [&] {
        table.Read(text);
        return text.size();
    });
}
BENCHMARK_CAPTURE(BM_TakeFields, snmp, "/proc/net/snmp");
BENCHMARK_CAPTURE(BM_TakeFields, netstat, "/proc/net/netstat");

void BM_ReadInterfaces(benchmark::State& state) {
    so32::ProcTable file("/proc/net/dev", false);
    so32::InterfaceClassifier classes("/sys/class/net");
    MeasureReadings(state, [&] {
        return file.With(std::chrono::milliseconds(0),
                         [&](std::string_view text, bool) { return classes.Counted(text).size(); });
    });
}
BENCHMARK(BM_ReadInterfaces);

} // namespace

BENCHMARK_MAIN();
