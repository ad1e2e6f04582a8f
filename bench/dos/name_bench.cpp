// What the translation of an OS/2 name costs once it was translated before: the swap file's
// name, which the memory feeders ask for every period. The loop must not allocate.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "alloc/counting_new.h"
#include "system.h"

namespace fs = std::filesystem;

namespace {

void BM_TranslateKnownName(benchmark::State& state) {
    char pattern[] = "/tmp/tav-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("OS2_SYSTEM_ROOT", pattern, 1);
    os2::dos::ResetCachedState();
    fs::path system = os2::dos::SystemRoot();
    // Folders as a running system has them: not changed within the last seconds.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* folder : {"C", "C/OS2", "C/OS2/SYSTEM"})
        fs::last_write_time(system / folder, old);
    os2::dos::HostNameText host;
    const char* name = "C:\\OS2\\SYSTEM\\swapper.dat";
    os2::dos::TranslateName(name, host);
    uint64_t before = bench::Allocations();
    for (auto _ : state) {
        bool ok = os2::dos::TranslateName(name, host);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(host.path.data());
    }
    bench::ReportAllocations(state, before);
    os2::dos::ResetCachedState();
    fs::remove_all(pattern);
}
BENCHMARK(BM_TranslateKnownName);

} // namespace

BENCHMARK_MAIN();
