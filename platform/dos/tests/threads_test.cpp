// Threads, priorities, affinity and mutex semaphores.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "system_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a flag set by another thread, failing a hang.
bool WaitFor(const std::atomic<bool>& flag) {
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!flag && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

struct Probe {
    std::atomic<bool> done{false};
    std::atomic<int> policy{-1};
    int formatted = 0;
};

// Formats into a buffer larger than the stack asked for, as the feeders' printf does.
void APIENTRY DeepThread(uintptr_t arg) {
    auto* probe = reinterpret_cast<Probe*>(arg);
    char buffer[64 * 1024];
    probe->formatted = std::snprintf(buffer, sizeof buffer, "%0*d", 60000, 7);
    probe->done = true;
}

TEST(DosThreads, SmallStacksAreRaisedToASafeFloor) {
    Probe probe;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, DeepThread, reinterpret_cast<uintptr_t>(&probe), 0, 16384), 0u);
    EXPECT_NE(tid, 0u);
    ASSERT_TRUE(WaitFor(probe.done));
    EXPECT_EQ(probe.formatted, 60000);
}

TEST(DosThreads, CRuntimeStartPassesItsArgument) {
    static std::atomic<bool> done{false};
    static void* seen = nullptr;
    int marker = 0;
    int tid = _beginthread(
        [](void* arg) {
            seen = arg;
            done = true;
        },
        nullptr, 32768, &marker);
    EXPECT_GT(tid, 0);
    ASSERT_TRUE(WaitFor(done));
    EXPECT_EQ(seen, &marker);
}

void APIENTRY IdleThread(uintptr_t arg) {
    auto* probe = reinterpret_cast<Probe*>(arg);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MINIMUM, 0);
    probe->policy = sched_getscheduler(0);
    probe->done = true;
}

void APIENTRY CriticalThread(uintptr_t arg) {
    auto* probe = reinterpret_cast<Probe*>(arg);
    probe->formatted =
        static_cast<int>(DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, PRTYD_MAXIMUM, 0));
    probe->policy = sched_getscheduler(0);
    probe->done = true;
}

TEST(DosThreads, IdleTimeIsTheHostsIdlePolicyAndTimeCriticalNeverFails) {
    Probe idle;
    ASSERT_EQ(DosCreateThread(nullptr, IdleThread, reinterpret_cast<uintptr_t>(&idle), 0, 0), 0u);
    ASSERT_TRUE(WaitFor(idle.done));
    EXPECT_EQ(idle.policy, SCHED_IDLE);

    Probe critical;
    ASSERT_EQ(
        DosCreateThread(nullptr, CriticalThread, reinterpret_cast<uintptr_t>(&critical), 0, 0), 0u);
    ASSERT_TRUE(WaitFor(critical.done));
    EXPECT_EQ(critical.formatted, 0);
    EXPECT_TRUE(critical.policy == SCHED_RR || critical.policy == SCHED_OTHER);

    // Another thread's priority, by the id its start returned, right after the start.
    std::atomic<bool> stop{false};
    TID sleeper = 0;
    ASSERT_EQ(DosCreateThread(
                  &sleeper,
                  [](uintptr_t flag) {
                      while (!*reinterpret_cast<std::atomic<bool>*>(flag))
                          DosSleep(1);
                  },
                  reinterpret_cast<uintptr_t>(&stop), 0, 0),
              0u);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, sleeper), 0u);
    stop = true;
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 99, 0, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ERROR_INVALID_PARAMETER);
}

TEST(DosThreads, BindsToTheFirstProcessorItMayUse) {
    MPAFFINITY allowed;
    ASSERT_EQ(DosQueryThreadAffinity(AFNTY_THREAD, &allowed), 0u);
    ASSERT_TRUE(allowed.mask[0] || allowed.mask[1]);
    MPAFFINITY first{};
    for (int cpu = 0; cpu < 64; ++cpu)
        if (allowed.mask[cpu / 32] & (1u << (cpu % 32))) {
            first.mask[cpu / 32] = 1u << (cpu % 32);
            break;
        }
    std::thread worker([&] {
        EXPECT_EQ(DosSetThreadAffinity(&first), 0u);
        MPAFFINITY now;
        EXPECT_EQ(DosQueryThreadAffinity(AFNTY_THREAD, &now), 0u);
        EXPECT_EQ(now.mask[0], first.mask[0]);
        EXPECT_EQ(now.mask[1], first.mask[1]);
        MPAFFINITY empty{};
        EXPECT_EQ(DosSetThreadAffinity(&empty), ERROR_INVALID_PARAMETER);
    });
    worker.join();
}

TEST(DosMutexSem, RequestTimesOutAfterItsLimit) {
    HMTX gate = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &gate, 0, FALSE), 0u);
    std::atomic<bool> held{false}, release{false};
    std::thread owner([&] {
        EXPECT_EQ(DosRequestMutexSem(gate, SEM_INDEFINITE_WAIT), 0u);
        held = true;
        WaitFor(release);
        EXPECT_EQ(DosReleaseMutexSem(gate), 0u);
    });
    ASSERT_TRUE(WaitFor(held));

    auto start = Clock::now();
    EXPECT_EQ(DosRequestMutexSem(gate, 300), ERROR_TIMEOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(DosRequestMutexSem(gate, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(DosReleaseMutexSem(gate), ERROR_NOT_OWNER);

    release = true;
    EXPECT_EQ(DosRequestMutexSem(gate, 10000), 0u);
    owner.join();
    // Recursive for its owner.
    EXPECT_EQ(DosRequestMutexSem(gate, 0), 0u);
    EXPECT_EQ(DosReleaseMutexSem(gate), 0u);
    EXPECT_EQ(DosReleaseMutexSem(gate), 0u);
    EXPECT_EQ(DosReleaseMutexSem(gate), ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(gate), 0u);
    EXPECT_EQ(DosRequestMutexSem(gate, 0), ERROR_INVALID_HANDLE);
}

TEST(DosMutexSem, CreatedOwnedKeepsOthersOut) {
    HMTX gate = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &gate, 0, TRUE), 0u);
    std::thread other([&] { EXPECT_EQ(DosRequestMutexSem(gate, 50), ERROR_TIMEOUT); });
    other.join();
    EXPECT_EQ(DosReleaseMutexSem(gate), 0u);
    EXPECT_EQ(DosCloseMutexSem(gate), 0u);
}

} // namespace
