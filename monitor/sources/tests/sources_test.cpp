// The sources over the control program: the meter's clock, the swap and memory figures, and
// the TCP/IP access through scripted sockets modules.
#include <gtest/gtest.h>

#include "dos/hooks.h"
#include "feeders.h"
#include "memory.h"
#include "msecs.h"
#include "remote/remotehost.h"
#include "sourcesystem.h"
#include "tcpip.h"

using SourcesOnSystem = FreshSystem;

namespace {

DATETIME Clock(int h, int m, int s, int hundredths) {
    DATETIME dt = {};
    dt.hours = (UCHAR)h;
    dt.minutes = (UCHAR)m;
    dt.seconds = (UCHAR)s;
    dt.hundredths = (UCHAR)hundredths;
    dt.day = 24;
    dt.month = 12;
    dt.year = 2026;
    return dt;
}

} // namespace

TEST_F(SourcesOnSystem, MsecsFollowTheSystemClockOverMidnightAndBack) {
    os2::dos::SetClock(Clock(23, 59, 59, 0));
    LONGLONG beforeMidnight = GetMsecs();
    os2::dos::StepClock(2000);
    LONGLONG afterMidnight = GetMsecs();
    EXPECT_EQ(afterMidnight - beforeMidnight, 2000);

    os2::dos::SetClock(Clock(21, 0, 1, 0)); // set back by three hours
    LONGLONG setBack = GetMsecs();
    EXPECT_EQ(setBack - afterMidnight, MSECS_PER_DAY - 3 * 3600000LL);
    os2::dos::StepClock(2010);
    EXPECT_EQ(GetMsecs() - setBack, 2010);
    os2::dos::UseRealClock();
    EXPECT_EQ(GetTimerInterval(), 10u); // the layer's 10 ms clock
}

// SwapInfo decides once per process: each scenario runs in a process of its own.
#define IN_OWN_PROCESS(body)                                                                       \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            body;                                                                                  \
            std::exit(::testing::Test::HasFailure() ? 1 : 0);                                      \
        },                                                                                         \
        ::testing::ExitedWithCode(0), "")

TEST_F(SourcesOnSystem, TheDefaultSystemNamesItsSwapFileAndReportsItsSize) {
    IN_OWN_PROCESS({
        EXPECT_STREQ(SwapInfo(), "C:\\OS2\\SYSTEM\\swapper.dat");
        os2::dos::ClearBeepLog();
        FILESTATUS3 status;
        ASSERT_EQ(DosQueryPathInfo(SwapInfo(), FIL_STANDARD, &status, sizeof status), NO_ERROR);
        ULONGLONG size = GetSwapSize();
        // Swap in use moves a little between the two readings; a page or two is slack enough
        // to tell a real reading from a zero or a wrong file.
        EXPECT_NEAR((double)size, (double)status.cbFile, 1 << 20);
        EXPECT_TRUE(os2::dos::BeepLog().empty());
        EXPECT_GT(GetMemory(), 0u);
    });
}

TEST_F(SourcesOnSystem, WithoutSwapPathEverySampleReportsZeroWithATone) {
    IN_OWN_PROCESS({
        WriteConfigSys("LIBPATH=.\nSET PATH=C:\\OS2\n");
        testing::internal::CaptureStdout();
        EXPECT_STREQ(SwapInfo(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Failed to locate swap drive in C:\\config.sys, using 3\n");
        os2::dos::ClearBeepLog();
        EXPECT_EQ(GetSwapSize(), 0u);
        EXPECT_EQ(GetSwapSize(), 0u);
        auto beeps = os2::dos::BeepLog();
        ASSERT_EQ(beeps.size(), 2u);
        EXPECT_EQ(beeps[0].frequency, 220u);
        EXPECT_EQ(beeps[0].duration, 50u);
    });
}

TEST_F(SourcesOnSystem, AnUnreadableConfigSysIsReportedOnce) {
    IN_OWN_PROCESS({
        WriteConfigSys("SWAPPATH=C:\\OS2\\SYSTEM\n");
        ASSERT_EQ(DosDelete("C:\\config.sys"), NO_ERROR);
        testing::internal::CaptureStdout();
        EXPECT_STREQ(SwapInfo(), "");
        EXPECT_STREQ(SwapInfo(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Failed to open C:\\config.sys\n"
                  "Failed to locate swap drive in C:\\config.sys, using 3\n");
    });
}

TEST_F(SourcesOnSystem, TheHostModuleIsFoundOnTheDefaultLibpath) {
    TcpipAccess access;
    IpReading ip;
    TcpReading tcp;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ReadIP(&access, &ip));
    EXPECT_TRUE(ReadTCP(&access, &tcp));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(ip.time, 0);
}

TEST_F(SourcesOnSystem, TcpipAbsentFailsEveryReadWithItsLines) {
    struct Case {
        const char* name;
        PCSZ module;
        const char* script;
        const char* firstLines;
    } cases[] = {
        {"no module on LIBPATH", "nosuchmod", "",
         "Failed (2) to load tcpipdll for NOSUCHMOD\nNoTcp\n"},
        {"a module without IOCTL", "so32noioctl", "",
         "Failed (127) to load tcpipdll::ioctl\nNoTcp\n"},
        {"SOCKET failing", "so32test", "socket fail\n", "NoTcp\n"},
    };
    for (const Case& c : cases) {
        Script(c.script);
        TcpipAccess access;
        access.moduleName = c.module;
        IpReading ip = {77, 1, 2, 3, 4, TRUE};
        TcpReading tcp = {88, 5, 6};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadIP(&access, &ip)) << c.name;
        std::string first = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadIP(&access, &ip)) << c.name;
        EXPECT_FALSE(ReadTCP(&access, &tcp)) << c.name;
        std::string later = testing::internal::GetCapturedStdout();
        EXPECT_EQ(first, c.firstLines) << c.name;
        EXPECT_EQ(later, "NoTcp\nNoTcp\n") << c.name; // never tried again
        EXPECT_EQ(ip.pktsA + ip.pktsB + ip.thruA + ip.thruB, 0) << c.name;
        EXPECT_EQ(ip.time, 77) << c.name; // the time is left as it was
        EXPECT_EQ(tcp.bytesGood + tcp.bytesBad, 0) << c.name;
    }
}

TEST_F(SourcesOnSystem, ReadersSumTheRecordsAndFailOneRequestAtATime) {
    Script("ip 4294967295 20\nif 100 200 4294967295 2\nip fail\nip 5 6\n"
           "if fail\n"
           "tcp 1 2 4294967295 1 1 1 1\ntcp fail\n");
    TcpipAccess ipAccess, tcpAccess; // one each, loading the same module twice
    ipAccess.moduleName = tcpAccess.moduleName = "so32test";
    IpReading ip = {};
    testing::internal::CaptureStdout();
    LONG before = (LONG)std::time(nullptr);
    ASSERT_TRUE(ReadIP(&ipAccess, &ip));
    EXPECT_GE(ip.time, before);
    EXPECT_EQ(ip.pktsA, -1);
    EXPECT_EQ(ip.pktsB, 20);
    EXPECT_EQ(ip.thruA, 99); // 100 + 2^32 - 1, wrapped
    EXPECT_EQ(ip.thruB, 202);
    EXPECT_FALSE(ReadIP(&ipAccess, &ip));
    EXPECT_EQ(ip.pktsA, 0);
    EXPECT_FALSE(ReadIP(&ipAccess, &ip)); // the interface request fails this time
    EXPECT_EQ(ip.pktsA, 5);
    EXPECT_EQ(ip.thruA, 0);

    TcpReading tcp = {};
    ASSERT_TRUE(ReadTCP(&tcpAccess, &tcp));
    EXPECT_EQ(tcp.bytesGood, 3);
    EXPECT_EQ(tcp.bytesBad, 3); // 2^32 - 1 + 4, wrapped
    EXPECT_FALSE(ReadTCP(&tcpAccess, &tcp));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ioctl(SIOSTATIP) failed\nioctl(SIOSTATIF) failed\nioctl(SIOSTATTCP) failed\n");
}

// A chart's title bar has room for a few letters of the host: its first label tells hosts apart.
TEST(RemoteHost, TitlesKeepThePartOfTheNameThatTellsHostsApart) {
    ASSERT_TRUE(WatchRemoteHost("router1.example.org:1161"));
    EXPECT_STREQ(ChartTitle("Mem/Swap"), "Mem/Swap - router1:1161");
    EXPECT_STREQ(RemoteHostName(), "router1.example.org:1161"); // the agent is still the whole name
    ASSERT_FALSE(WatchRemoteHost("-o evil"));
}

TEST(RemoteHost, AddressesStayWholeInTitles) {
    ASSERT_TRUE(WatchRemoteHost("192.0.2.17:1161"));
    EXPECT_STREQ(ChartTitle("IP Pkts"), "IP Pkts - 192.0.2.17:1161");
}
