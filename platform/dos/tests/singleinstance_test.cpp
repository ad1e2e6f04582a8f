// One instance of a program per system: a later start finds the instance and asks it forward,
// one left behind by an instance that has gone is replaced, one that does not answer is told
// apart, and another user reaches none.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <os2hostinstance.h>

#include <atomic>
#include <cstring>

#include "system.h"
#include "system_fixture.h"

namespace {

using os2::host::SingleInstance;
using Outcome = SingleInstance::Outcome;

class OneInstance : public os2::testing::SystemTest {
  protected:
    // A socket bound where the instance's is, as a process that is gone or hung leaves it.
    int BindInstanceName(bool listening) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = (os2::dos::SystemRoot() / "prog.instance").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        if (listening) {
            EXPECT_EQ(::listen(fd, 1), 0);
        }
        return fd;
    }
    std::atomic<int> forwarded{0};
};

TEST_F(OneInstance, ALaterStartAsksTheInstanceForwardAndTheNextOneAfterItEndsRuns) {
    {
        SingleInstance first("prog", [this] { ++forwarded; });
        ASSERT_EQ(first.outcome(), Outcome::First);
        SingleInstance second("prog", [] { FAIL() << "a later start was asked forward"; });
        EXPECT_EQ(second.outcome(), Outcome::Forwarded);
        EXPECT_EQ(second.other(), ::getpid());
        EXPECT_EQ(forwarded, 1);
        SingleInstance other("another", [] {});
        EXPECT_EQ(other.outcome(), Outcome::First) << "another program is an instance of its own";
    }
    SingleInstance after("prog", [] {});
    EXPECT_EQ(after.outcome(), Outcome::First);
}

TEST_F(OneInstance, WhatAGoneInstanceLeftIsReplacedAndAHungOneIsToldApart) {
    ::close(BindInstanceName(false)); // the file stays, nobody listens
    {
        SingleInstance start("prog", [this] { ++forwarded; });
        EXPECT_EQ(start.outcome(), Outcome::First);
        SingleInstance later("prog", [] {});
        EXPECT_EQ(later.outcome(), Outcome::Forwarded);
    }
    int hung = BindInstanceName(true); // accepts connections, answers none
    SingleInstance start("prog", [] {});
    EXPECT_EQ(start.outcome(), Outcome::Unanswered);
    EXPECT_EQ(start.other(), ::getpid());
    ::close(hung);
}

TEST_F(OneInstance, AnotherUserCannotReachTheInstance) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the other user is made with setuid, which needs root";
    SingleInstance first("prog", [this] { ++forwarded; });
    ASSERT_EQ(first.outcome(), Outcome::First);
    std::string path = (os2::dos::SystemRoot() / "prog.instance").string();
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            [[maybe_unused]] ssize_t n = ::write(fd, "F", 1);
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user connected to the instance";
    EXPECT_EQ(forwarded, 0);
}

} // namespace
