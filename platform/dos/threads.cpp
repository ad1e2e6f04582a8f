// Threads, priorities, processor affinity and sleeping.
//
// Priority classes map onto the host's policies: idle-time is SCHED_IDLE, time-critical a
// real-time policy when the process may have one, else the best nice value it may take.
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "clock.h"
#include "internal.h"
#include "os2dos.h"

namespace os2::dos {
namespace {

// Small stacks that suited the original system are too small for the C library's formatted
// output and the SNMP library here; every thread gets at least this much, with a guard page
// below it. The deepest use seen, a watched host's feeders, is 20 KiB. Instrumented builds
// have frames several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAV_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAV_INSTRUMENTED 1
#endif
#endif
#ifdef TAV_INSTRUMENTED
constexpr size_t kStackFloor = 1024 * 1024;
#else
constexpr size_t kStackFloor = 256 * 1024;
#endif

// The layer's threads wake a few times a period and allocate little: they share the main
// arena, instead of each having one of 64 MiB of address space with its own free pages.
[[gnu::constructor]] void BoundMallocArenas() {
    mallopt(M_ARENA_MAX, 1);
}

struct ThreadTable {
    std::mutex lock;
    std::map<TID, pid_t> kernelIds; // running threads started by the layer
    TID next = 2;                   // 1 is the main thread
};

ThreadTable& Threads() {
    static Immortal<ThreadTable> table;
    return *table;
}

struct Start {
    PFNTHREAD pfn;
    uintptr_t arg;
    TID tid;
    std::promise<void> registered;
};

void* Trampoline(void* raw) {
    std::unique_ptr<Start> start(static_cast<Start*>(raw));
    {
        auto& table = Threads();
        std::lock_guard guard(table.lock);
        table.kernelIds[start->tid] = static_cast<pid_t>(::syscall(SYS_gettid));
    }
    EnlistStartedThread();
    start->registered.set_value();
    start->pfn(start->arg);
    auto& table = Threads();
    std::lock_guard guard(table.lock);
    table.kernelIds.erase(start->tid);
    return nullptr;
}

// 0: the calling thread.
pid_t KernelId(ULONG id) {
    if (id == 0)
        return static_cast<pid_t>(::syscall(SYS_gettid));
    if (id == 1)
        return ::getpid();
    auto& table = Threads();
    std::lock_guard guard(table.lock);
    auto it = table.kernelIds.find(id);
    return it == table.kernelIds.end() ? -1 : it->second;
}

void SetNice(pid_t tid, int nice) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

// The best nice value the process is allowed, from -20 upwards.
void SetBestNice(pid_t tid) {
    for (int nice = -20; nice <= 0; ++nice)
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0)
            return;
}

void ApplyClass(pid_t tid, ULONG priorityClass, LONG delta) {
    struct sched_param param {};
    switch (priorityClass) {
    case PRTYC_IDLETIME:
        param.sched_priority = 0;
        ::sched_setscheduler(tid, SCHED_IDLE, &param);
        SetNice(tid, 19);
        break;
    case PRTYC_TIMECRITICAL: {
        int low = ::sched_get_priority_min(SCHED_RR);
        int high = ::sched_get_priority_max(SCHED_RR);
        // Level -31..+31 spread over the lower half of the real-time range: never above
        // the kernel's own helpers.
        int span = std::max(1, (high - low) / 2);
        param.sched_priority = low + (static_cast<int>(delta) + 31) * span / 62;
        if (::sched_setscheduler(tid, SCHED_RR, &param) != 0) {
            param.sched_priority = 0;
            ::sched_setscheduler(tid, SCHED_OTHER, &param);
            SetBestNice(tid);
        }
        break;
    }
    case PRTYC_REGULAR:
    case PRTYC_FOREGROUNDSERVER:
        param.sched_priority = 0;
        ::sched_setscheduler(tid, SCHED_OTHER, &param);
        SetNice(tid, static_cast<int>(-delta * 10 / 31));
        break;
    case PRTYC_NOCHANGE:
        errno = 0;
        int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0)
            SetNice(tid, std::clamp(nice - static_cast<int>(delta * 10 / 31), -20, 19));
        break;
    }
}

} // namespace
} // namespace os2::dos

APIRET APIENTRY DosCreateThread(PTID ptid, PFNTHREAD pfn, uintptr_t arg, ULONG flags,
                                ULONG cbStack) {
    (void)flags;
    if (!pfn)
        return ERROR_INVALID_PARAMETER;
    auto& table = os2::dos::Threads();
    TID tid;
    {
        std::lock_guard guard(table.lock);
        tid = table.next++;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, std::max<size_t>(cbStack, os2::dos::kStackFloor));
    pthread_attr_setguardsize(&attr, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    auto start = std::make_unique<os2::dos::Start>(os2::dos::Start{pfn, arg, tid, {}});
    // The new thread's id is known to DosSetPriority before the caller goes on.
    std::future<void> registered = start->registered.get_future();
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, os2::dos::Trampoline, start.get());
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    start.release(); // the thread owns it now
    registered.wait();
    if (ptid)
        *ptid = tid;
    return NO_ERROR;
}

namespace {
struct CStart {
    void (*start)(void*);
    void* arg;
};

void APIENTRY RunCStart(uintptr_t raw) {
    std::unique_ptr<CStart> start(reinterpret_cast<CStart*>(raw));
    start->start(start->arg);
}
} // namespace

int _beginthread(void (*start)(void*), void* stack, unsigned stackSize, void* arg) {
    (void)stack;
    if (!start)
        return -1;
    auto pending = std::make_unique<CStart>(CStart{start, arg});
    TID tid = 0;
    if (DosCreateThread(&tid, RunCStart, reinterpret_cast<uintptr_t>(pending.get()), 0,
                        stackSize) != NO_ERROR)
        return -1;
    pending.release();
    return static_cast<int>(tid);
}

APIRET APIENTRY DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id) {
    if (priorityClass > PRTYC_FOREGROUNDSERVER || delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM)
        return ERROR_INVALID_PARAMETER;
    switch (scope) {
    case PRTYS_THREAD: {
        pid_t tid = os2::dos::KernelId(id);
        if (tid < 0)
            return ERROR_INVALID_HANDLE;
        os2::dos::ApplyClass(tid, priorityClass, delta);
        return NO_ERROR;
    }
    case PRTYS_PROCESS:
    case PRTYS_PROCESSTREE:
        if (id != 0 && static_cast<pid_t>(id) != ::getpid())
            return ERROR_INVALID_HANDLE;
        // Every thread of the process, as the scope says.
        {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
                os2::dos::ApplyClass(
                    static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10)),
                    priorityClass, delta);
        }
        return NO_ERROR;
    }
    return ERROR_INVALID_PARAMETER;
}

APIRET APIENTRY DosQueryThreadAffinity(ULONG scope, PMPAFFINITY pAffinity) {
    if (!pAffinity)
        return ERROR_INVALID_PARAMETER;
    pAffinity->mask[0] = pAffinity->mask[1] = 0;
    if (scope == AFNTY_SYSTEM) {
        long count = std::min<long>(::sysconf(_SC_NPROCESSORS_CONF), 64);
        for (long cpu = 0; cpu < count; ++cpu)
            pAffinity->mask[cpu / 32] |= 1u << (cpu % 32);
        return NO_ERROR;
    }
    if (scope != AFNTY_THREAD)
        return ERROR_INVALID_PARAMETER;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return ERROR_INVALID_PARAMETER;
    for (int cpu = 0; cpu < 64; ++cpu)
        if (CPU_ISSET(cpu, &set))
            pAffinity->mask[cpu / 32] |= 1u << (cpu % 32);
    return NO_ERROR;
}

APIRET APIENTRY DosSetThreadAffinity(PMPAFFINITY pAffinity) {
    if (!pAffinity || (pAffinity->mask[0] == 0 && pAffinity->mask[1] == 0))
        return ERROR_INVALID_PARAMETER;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 64; ++cpu)
        if (pAffinity->mask[cpu / 32] & (1u << (cpu % 32)))
            CPU_SET(cpu, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        return ERROR_INVALID_PARAMETER;
    return NO_ERROR;
}

APIRET APIENTRY DosSleep(ULONG msec) {
    os2::dos::SleepOnClock(std::chrono::milliseconds(msec));
    return NO_ERROR;
}
