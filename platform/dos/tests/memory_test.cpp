// Memory given back to the host: the stack below the caller's depth, on the main thread and on
// a started one.
#include <alloca.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "memory.h"

namespace {

const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
constexpr size_t kDeep = 256 * 1024;

// Goes `bytes` deep into the stack, writing every page on the way; the lowest address reached.
[[gnu::noinline]] uintptr_t GoDeep(size_t bytes) {
    auto* deep = static_cast<volatile char*>(alloca(bytes));
    for (size_t at = 0; at < bytes; at += kPage)
        deep[at] = 1;
    return reinterpret_cast<uintptr_t>(deep);
}

size_t ResidentPages(uintptr_t from, uintptr_t to) {
    from &= ~(kPage - 1);
    to = (to + kPage - 1) & ~(kPage - 1);
    std::vector<unsigned char> resident((to - from) / kPage);
    if (mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return SIZE_MAX;
    return static_cast<size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char c) { return c & 1; }));
}

[[gnu::noinline]] void GiveBackAfterGoingDeep() {
    uintptr_t deep = GoDeep(kDeep);
    uintptr_t below = reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - 64 * 1024;
    ASSERT_LT(deep, below);
    const size_t pages = (below - deep) / kPage;
    ASSERT_GE(ResidentPages(deep, below), pages - 1);

    os2::dos::GiveBackUnusedMemory();
    EXPECT_EQ(ResidentPages(deep, below), 0u);

    // The caller's own frames were kept, and the thread goes as deep again.
    EXPECT_EQ(GoDeep(kDeep), deep);
    EXPECT_GE(ResidentPages(deep, below), pages - 1);
}

TEST(GiveBackUnusedMemory, TheStackBelowTheCallerGoesAndTheCallerCarriesOn) {
    SCOPED_TRACE("main thread");
    GiveBackAfterGoingDeep();
    std::thread([] {
        SCOPED_TRACE("started thread");
        GiveBackAfterGoingDeep();
    }).join();
}

} // namespace
