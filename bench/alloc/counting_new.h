// Every allocation of the benchmark program is counted, operator new and malloc with its kin,
// from its own code and its libraries alike, so a benchmark shows how often its loop allocates:
// the "allocs/iter" counter, which is 0 for an allocation-free path.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

uint64_t Allocations();

// Waits until the program's other threads have done what starting them set them to do (no run
// time for a few hundredths of a second), so that a loop counted next counts only its own.
void AwaitQuietThreads();

// Sets the counter from the allocations made since `before`.
inline void ReportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}

} // namespace bench
