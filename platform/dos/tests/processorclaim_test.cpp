// Processor claims of idle-time counters: each claim gets a processor that no other holds, of
// this process or another user's; a released processor is free again, and none is shared.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <os2hostcpu.h>

#include <vector>

namespace {

using os2::host::ProcessorClaim;

class ProcessorClaims : public ::testing::Test {
  protected:
    void SetUp() override {
        // Counters of other programs on this machine must not take part.
        if (::unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "a network namespace of its own needs root";
        ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
        for (int cpu = 0; cpu < 64 && processors.size() < 2; ++cpu)
            if (CPU_ISSET(cpu, &saved))
                processors.push_back(cpu);
        if (processors.size() < 2)
            GTEST_SKIP() << "needs two processors";
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu : processors)
            CPU_SET(cpu, &two);
        ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    }
    void TearDown() override { ::sched_setaffinity(0, sizeof saved, &saved); }

    cpu_set_t saved{};
    std::vector<int> processors; // the two this thread may use
};

TEST_F(ProcessorClaims, EachClaimTakesTheNextFreeProcessorUntilNoneIsLeft) {
    ProcessorClaim first = ProcessorClaim::FirstFree();
    ProcessorClaim second = ProcessorClaim::FirstFree();
    ASSERT_TRUE(first.Held());
    ASSERT_TRUE(second.Held());
    EXPECT_EQ(first.Processor(), processors[0]);
    EXPECT_EQ(second.Processor(), processors[1]);
    ProcessorClaim third = ProcessorClaim::FirstFree();
    EXPECT_FALSE(third.Held());
    EXPECT_EQ(third.Processor(), -1);

    first = ProcessorClaim();
    ProcessorClaim again = ProcessorClaim::FirstFree();
    ASSERT_TRUE(again.Held());
    EXPECT_EQ(again.Processor(), processors[0]);
}

TEST_F(ProcessorClaims, AnotherUsersClaimMovesOursOnAndEndsWithItsProcess) {
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Another user's counter on the first processor.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        ProcessorClaim theirs = ProcessorClaim::FirstFree();
        char held = theirs.Held() ? '1' : '0';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &held, 1);
        n = ::read(done[0], &held, 1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');

    ProcessorClaim ours = ProcessorClaim::FirstFree();
    ASSERT_TRUE(ours.Held());
    EXPECT_EQ(ours.Processor(), processors[1]);
    EXPECT_FALSE(ProcessorClaim::FirstFree().Held()) << "a processor would be shared";

    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(status, 0);
    ProcessorClaim freed = ProcessorClaim::FirstFree();
    ASSERT_TRUE(freed.Held());
    EXPECT_EQ(freed.Processor(), processors[0]);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}

} // namespace
