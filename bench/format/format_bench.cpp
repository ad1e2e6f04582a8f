// The read-outs' formatters, run once per read-out and sample: sizes across every range and
// counts of all lengths.
#include "format.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint64_t> Values() {
    std::vector<uint64_t> values;
    for (uint64_t v = 1; v < (uint64_t{1} << 62); v = v * 7 + 3) {
        values.push_back(v);
    }
    return values;
}

void BM_FormatSize(benchmark::State& state) {
    const std::vector<uint64_t> values = Values();
    char buffer[FORMAT_BUFFER_SIZE];
    for (auto _ : state) {
        for (uint64_t v : values) {
            benchmark::DoNotOptimize(FormatSize(buffer, v));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatSize);

void BM_FormatCount(benchmark::State& state) {
    const std::vector<uint64_t> values = Values();
    char buffer[FORMAT_BUFFER_SIZE];
    for (auto _ : state) {
        for (uint64_t v : values) {
            benchmark::DoNotOptimize(FormatCount(buffer, v, ""));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatCount);

}  // namespace

BENCHMARK_MAIN();
