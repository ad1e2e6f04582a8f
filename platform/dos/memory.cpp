#include "memory.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace os2::dos {
namespace {

// Room left below the caller's frame for the calls that give the rest back.
constexpr uintptr_t kKeepBelow = 16 * 1024;

// The stack below the current frame holds nothing live; pages given back come again as zeros
// when the thread next goes that deep.
[[gnu::noinline]] void GiveBackStackBelowHere() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    int got = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    if (got != 0)
        return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(low) + page - 1) & ~(page - 1);
    if (here < start + kKeepBelow + page)
        return;
    const uintptr_t end = (here - kKeepBelow) & ~(page - 1);
    // The main thread's stack is reported as far as it may grow: the part not mapped yet is
    // skipped, with an error that says only that.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

} // namespace

void GiveBackUnusedMemory() {
    malloc_trim(0);
    GiveBackStackBelowHere();
}

} // namespace os2::dos
