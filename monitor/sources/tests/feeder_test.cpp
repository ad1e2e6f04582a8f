// The feeders against a headless window: what each posts, in which order, and how it ends.
// The network feeders read a scripted sockets module put first on the system's LIBPATH.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <os2hostcpu.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "chartkinds.h"
#include "chartmsg.h"
#include "dos/hooks.h"
#include "feeders.h"
#include "feederthreads.h"
#include "pm/core/hooks.h"
#include "pm_testing.h"
#include "sourcesystem.h"
#include "windowtable.h"

namespace {

struct Posted {
    ULONG msg;
    MPARAM mp1, mp2;
};

std::vector<Posted> posted;

const ChartKind& Kind(PCSZ profileKey) {
    return *ChartKindOf(profileKey);
}

MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg >= CHM_SAMPLE && msg <= CHM_NOTE) {
        posted.push_back({msg, mp1, mp2});
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Tasks of this process at idle priority.
int IdleTasks() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        count += sched_getscheduler(std::stoi(task.path().filename().string())) == SCHED_IDLE;
    return count;
}

std::string HostFolderAsOs2Name(const std::string& host) {
    std::string name = "Z:" + host;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

} // namespace

class FeederOnHeadlessWindow : public FreshSystem {
  protected:
    void SetUp() override {
        FreshSystem::SetUp();
        posted.clear();
        os2::testing::UseVirtualClock();
        os2::testing::UseHeadless(640, 480);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "FeederRecorder", RecorderProc, 0, 0);
        client = WinCreateWindow(HWND_DESKTOP, "FeederRecorder", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                 HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(client, NULLHANDLE);
    }
    void TearDown() override {
        WinDestroyWindow(client);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // The sockets module the feeders load is the scripted one.
    void UseScriptedTcpip(const std::string& text) {
        Script(text);
        std::string lib = (system.Scratch() / "lib").string();
        std::filesystem::create_directories(lib);
        std::filesystem::create_symlink(std::string(getenv("TAV_BUILD_DIR")) + "/lib/so32test.dll",
                                        lib + "/so32dll.dll");
        WriteConfigSys("LIBPATH=" + HostFolderAsOs2Name(lib) + "\n");
    }

    // `ms` of the system's time pass, and what the feeder posted meanwhile is dispatched.
    static void RunFor(int ms) {
        os2::testing::StepClock(0); // a feeder just started runs up to its first sleep
        os2::pm::PumpFor(ms);
        ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
    }

    static size_t Count(ULONG msg) {
        return std::count_if(posted.begin(), posted.end(),
                             [&](const Posted& p) { return p.msg == msg; });
    }

    void StopAndCollect(const ChartKind& kind) {
        StopFeeder(&kind.flags);
        EXPECT_EQ(kind.flags.running, 0u);
        EXPECT_EQ(kind.flags.stopRequested, 0u);
        ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back().msg, (ULONG)CHM_ENDED);
        for (size_t i = 0; i + 1 < posted.size(); ++i)
            EXPECT_NE(posted[i].msg, (ULONG)CHM_ENDED) << "message " << i;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND client = NULLHANDLE;
};

TEST_F(FeederOnHeadlessWindow, MemoryFeederSamplesAtOnceWithoutScaleThenEveryTwoSeconds) {
    StartFeeder(Kind("MemorySwapWindow"), MemoryThread, client);
    RunFor(0);
    ASSERT_EQ(posted.size(), 2u);
    ASSERT_EQ(posted[0].msg, (ULONG)CHM_SAMPLE);
    ASSERT_EQ(posted[1].msg, (ULONG)CHM_READOUTS);
    EXPECT_GT(LONGLONGFROMMP(posted[0].mp1), 0);
    EXPECT_EQ(ULONGFROMMP(posted[0].mp2), (ULONG)CLR_NEUTRAL);
    EXPECT_EQ(ULONGLONGFROMMP(posted[1].mp1), (ULONGLONG)LONGLONGFROMMP(posted[0].mp1));

    RunFor(1999);
    EXPECT_EQ(posted.size(), 2u);
    RunFor(1);
    EXPECT_EQ(posted.size(), 4u);
    // A minute from the start: 31 periods, each a sample and its read-outs.
    RunFor(58000);
    EXPECT_EQ(Count(CHM_SAMPLE), 31u);
    EXPECT_EQ(Count(CHM_READOUTS), 31u);
    for (size_t i = 0; i < posted.size(); ++i)
        EXPECT_EQ(posted[i].msg, i % 2 ? (ULONG)CHM_READOUTS : (ULONG)CHM_SAMPLE) << i;
    StopAndCollect(Kind("MemorySwapWindow"));
    EXPECT_EQ(posted.size(), 63u) << "the stop ends the feeder before another period";
}

TEST_F(FeederOnHeadlessWindow, AStopRightAfterTheStartStillWaitsForTheFeeder) {
    StartFeeder(Kind("MemorySwapWindow"), MemoryThread, client);
    StopFeeder(&Kind("MemorySwapWindow").flags);
    EXPECT_EQ(Kind("MemorySwapWindow").flags.running, 0u);
    ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].msg, (ULONG)CHM_SAMPLE);
    EXPECT_EQ(posted[2].msg, (ULONG)CHM_ENDED);
}

TEST_F(FeederOnHeadlessWindow, CpuFeederScalesToPercentThenSamplesFromItsBoundThreads) {
    testing::internal::CaptureStdout();
    StartFeeder(Kind("CpuSwapWindow"), TimerThread, client);
    // The idle counter needs one turn on a processor others may be using: real time.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (posted.size() < 3 && std::chrono::steady_clock::now() < limit)
        RunFor(50);
    ASSERT_EQ(posted.size(), 3u) << "the feeder posted too little in time";
    EXPECT_EQ(posted[0].msg, (ULONG)CHM_SCALE);
    EXPECT_EQ(LONGFROMMP(posted[0].mp1), 100);
    EXPECT_EQ(LONGFROMMP(posted[0].mp2), 0);
    ASSERT_EQ(posted[1].msg, (ULONG)CHM_SAMPLE);
    EXPECT_LE(LONGFROMMP(posted[1].mp1), 100);
    EXPECT_GE(LONGFROMMP(posted[1].mp1), 0);
    // The first period is short: early (pink), or the first calibration (green).
    ULONG colour = ULONGFROMMP(posted[1].mp2);
    EXPECT_TRUE(colour == CLR_PINK || colour == CLR_GREEN) << colour;
    EXPECT_EQ(posted[2].msg, (ULONG)CHM_READOUTS);
    EXPECT_GT(ULONGLONGFROMMP(posted[2].mp1), 0u);

    // The idle counter runs at idle priority on exactly one processor.
    int idleTasks = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        pid_t tid = std::stoi(task.path().filename().string());
        if (sched_getscheduler(tid) != SCHED_IDLE)
            continue;
        ++idleTasks;
        cpu_set_t cpus;
        ASSERT_EQ(sched_getaffinity(tid, sizeof cpus, &cpus), 0);
        EXPECT_EQ(CPU_COUNT(&cpus), 1);
    }
    EXPECT_EQ(idleTasks, 1);

    // The 50 ms period is followed by one long enough to take its lateness back, and the
    // periods of the next minute are on time: 29 of them.
    RunFor(60000);
    std::string diagnostics = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Count(CHM_SAMPLE), 30u);
    EXPECT_EQ(Count(CHM_READOUTS), 30u);
    EXPECT_NE(diagnostics.find(" DeltaTime 50 < MinInterval 1990 By 1940\n"), std::string::npos)
        << diagnostics;
    size_t late = diagnostics.find(" DeltaTime 3950 > MaxInterval 2010 By 1940\n");
    EXPECT_NE(late, std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("DeltaTime", diagnostics.find('\n', late)), std::string::npos)
        << diagnostics;
    for (size_t i = 1; i < posted.size(); ++i)
        EXPECT_EQ(posted[i].msg, i % 2 ? (ULONG)CHM_SAMPLE : (ULONG)CHM_READOUTS) << i;

    StopAndCollect(Kind("CpuSwapWindow"));
    // The idle counter has returned once the meter has ended; the host takes its task away a
    // moment later, which no time of the system waits for.
    auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IdleTasks() > 0 && std::chrono::steady_clock::now() < gone)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IdleTasks(), 0) << "the idle counter outlived its meter";
}

TEST_F(FeederOnHeadlessWindow, CpuFeederSaysSharedUntilAProcessorOfItsOwnIsFree) {
    // Meters of other programs on this machine must not take part.
    if (::unshare(CLONE_NEWNET) != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    // Another meter counts on the one processor this meter may use.
    auto other = os2::host::ProcessorClaim::FirstFree();
    ASSERT_TRUE(other.Held());
    cpu_set_t saved, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    CPU_ZERO(&one);
    CPU_SET(other.Processor(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    testing::internal::CaptureStdout();
    StartFeeder(Kind("CpuSwapWindow"), TimerThread, client); // its threads start with `one`
    sched_setaffinity(0, sizeof saved, &saved);

    RunFor(10000);
    ASSERT_FALSE(posted.empty());
    ASSERT_EQ(posted[0].msg, (ULONG)CHM_NOTE);
    EXPECT_STREQ(static_cast<PCSZ>(PVOIDFROMMP(posted[0].mp1)), "SHARED");
    EXPECT_EQ(Count(CHM_SAMPLE), 0u) << "a shared processor's turns were shown as load";
    EXPECT_GE(Count(CHM_READOUTS), 5u) << "the memory figures stopped while shared";

    // The other meter ends: this one takes the processor and counts.
    const int processor = other.Processor();
    other = os2::host::ProcessorClaim();
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Count(CHM_SAMPLE) == 0 && std::chrono::steady_clock::now() < limit)
        RunFor(50);
    std::string diagnostics = testing::internal::GetCapturedStdout();
    ASSERT_EQ(Count(CHM_SAMPLE), 1u);
    auto cleared = std::find_if(posted.begin() + 1, posted.end(),
                                [](const Posted& p) { return p.msg == CHM_NOTE; });
    ASSERT_NE(cleared, posted.end());
    EXPECT_EQ(PVOIDFROMMP(cleared->mp1), nullptr);
    EXPECT_EQ((cleared + 1)->msg, (ULONG)CHM_SCALE);
    EXPECT_NE(diagnostics.find("CPU/Swap counts on processor " + std::to_string(processor) + "\n"),
              std::string::npos)
        << diagnostics;
    StopAndCollect(Kind("CpuSwapWindow"));
}

TEST_F(FeederOnHeadlessWindow, IpPacketsFeederPostsPerSecondRatesAfterItsBaseline) {
    UseScriptedTcpip("ip 1000 2000\nip 1060 2120\nif 0 0\n");
    StartFeeder(Kind("IPPktsWindow"), IPPktsThread, client);
    RunFor(0);
    ASSERT_EQ(posted.size(), 1u) << "the baseline makes no sample";
    EXPECT_EQ(posted[0].msg, (ULONG)CHM_SCALE);
    EXPECT_EQ(LONGFROMMP(posted[0].mp1), 0);
    EXPECT_EQ(LONGFROMMP(posted[0].mp2), 4);
    // Differences of 60 and 120 over the two seconds of a period.
    RunFor(2000);
    ASSERT_EQ(posted.size(), 3u);
    ASSERT_EQ(posted[1].msg, (ULONG)CHM_SAMPLE);
    ASSERT_EQ(posted[2].msg, (ULONG)CHM_READOUTS);
    EXPECT_EQ(LONGFROMMP(posted[1].mp1), 90);
    EXPECT_EQ(ULONGFROMMP(posted[2].mp1), 30u);
    EXPECT_EQ(ULONGFROMMP(posted[2].mp2), 60u);
    // The counters stand still from then on.
    RunFor(2000);
    ASSERT_EQ(posted.size(), 5u);
    EXPECT_EQ(LONGFROMMP(posted[3].mp1), 0);
    EXPECT_EQ(ULONGFROMMP(posted[4].mp1), 0u);
    EXPECT_EQ(ULONGFROMMP(posted[4].mp2), 0u);
    StopAndCollect(Kind("IPPktsWindow"));
}

TEST_F(FeederOnHeadlessWindow, GoodVersusBadFeederShowsBadRateAboveGoodRate) {
    UseScriptedTcpip("tcp 1000 0 0 0 0 0 0\ntcp 7000 0 0 0 0 0 0\n");
    StartFeeder(Kind("TcpGvBWindow"), TcpGvBThread, client);
    RunFor(2000);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].msg, (ULONG)CHM_SCALE);
    EXPECT_EQ(LONGFROMMP(posted[0].mp2), 4);
    ASSERT_EQ(posted[1].msg, (ULONG)CHM_SAMPLE);
    EXPECT_EQ(LONGFROMMP(posted[1].mp1), 0);
    ASSERT_EQ(posted[2].msg, (ULONG)CHM_READOUTS);
    EXPECT_EQ(ULONGFROMMP(posted[2].mp1), 0u);    // bad
    EXPECT_EQ(ULONGFROMMP(posted[2].mp2), 3000u); // good: 6000 bytes in two seconds
    StopAndCollect(Kind("TcpGvBWindow"));
}

TEST(FeederFlags, AStopOnAKindThatIsNotRunningReturnsAtOnce) {
    auto start = std::chrono::steady_clock::now();
    for (ULONG i = 0; i < MonitorWindowCount; ++i) {
        const FeederFlags& flags = MonitorWindowTable[i].chart.flags;
        StopFeeder(&MonitorWindowTable[i].chart.flags);
        EXPECT_EQ(flags.stopRequested, 0u);
        EXPECT_EQ(flags.running, 0u);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

TEST_F(FeederOnHeadlessWindow, NetworkChartsDoNotStartWithoutTcpip) {
    WriteConfigSys("LIBPATH=C:\\NOWHERE\nSWAPPATH=C:\\OS2\\SYSTEM\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(StartChartKind(hab, Kind("IPPktsWindow")), 0u);
    EXPECT_EQ(StartChartKind(hab, Kind("IPThruWindow")), 0u);
    EXPECT_EQ(StartChartKind(hab, Kind("TcpGvBWindow")), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed (2) to load tcpipdll for SO32DLL\nNoTcp\nNoTcp\n"
              "Failed (2) to load tcpipdll for SO32DLL\nNoTcp\n");
    EXPECT_EQ(Kind("IPPktsWindow").flags.running + Kind("IPThruWindow").flags.running +
                  Kind("TcpGvBWindow").flags.running,
              0u);
    // No chart frame was made (frame ids 120, 130, 140); the recorder shows the lookup works.
    EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 1), client);
    for (ULONG id : {120, 130, 140})
        EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, id), NULLHANDLE) << id;
}
