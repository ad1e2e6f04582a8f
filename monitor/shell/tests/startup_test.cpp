// The monitor's start-up with its real window table: which charts open for a given profile and
// system, the boxes of charts that cannot start, and when the program ends at once.
#include "headless.h"

#include "chartkinds.h"
#include "dos/system.h"
#include "monitor.h"
#include "tcpip.h"
#include "windowtable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A system whose LIBPATH does not reach the sockets module: TCP/IP is not installed.
void RemoveTcpip() {
    std::filesystem::path config = os2::dos::SystemRoot() / "C" / "CONFIG.SYS";
    ASSERT_TRUE(std::filesystem::exists(config));
    std::ofstream out(config, std::ios::binary | std::ios::trunc);
    out << "SWAPPATH=C:\\OS2\\SYSTEM 2048 4096\r\nLIBPATH=C:\\OS2\\DLL\r\n";
}

// Titles of the shown top-level windows, oldest first.
std::vector<std::string> ShownTitles() {
    std::vector<std::string> titles;
    os2::display::HeadlessDriver* driver = os2::display::AsHeadless(os2::pm::CurrentDriver());
    if (!driver)
        return titles;
    std::vector<os2::display::WindowId> ids = driver->StackingOrder();
    std::sort(ids.begin(), ids.end());
    for (os2::display::WindowId id : ids) {
        os2::display::HeadlessDriver::WindowState state;
        if (driver->QueryWindow(id, state) && state.visible)
            titles.push_back(state.info.title);
    }
    return titles;
}

// Each test starts the program as a new process would: without the last test's TCP/IP.
class Startup : public HeadlessDesktop {
  protected:
    void SetUp() override {
        ForgetTcpipAccess();
        HeadlessDesktop::SetUp();
    }
    void StopAll() {
        for (ULONG i = 0; i < MonitorWindowCount; ++i)
            MonitorWindowTable[i].stop(hab, MonitorWindowTable[i]);
        Pump();
    }
};

TEST_F(Startup, FreshProfileOpensTheFiveChartsInTableOrder) {
    EXPECT_EQ(LaunchEnabledWindows(hab), 6u);
    Pump();
    EXPECT_EQ(ShownTitles(),
              (std::vector<std::string>{"Mem/Swap", "CPU/Swap", "IP Pkts", "IP Thru", "Tcp GvB"}));
    EXPECT_TRUE(Shown("Tavrelon Start Failure").empty());
    StopAll();
    EXPECT_TRUE(ShownTitles().empty()) << "every stopped chart removes its frame";
}

TEST_F(Startup, WithoutTcpipTheNetworkChartsFailEachWithItsBox) {
    RemoveTcpip();
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "IPThruWindow", "1");
    EXPECT_EQ(LaunchEnabledWindows(hab), 3u); // the about entry and two charts
    Pump();
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Mem/Swap", "CPU/Swap"}));
    std::vector<os2::testing::ShownDialog> failures = Shown("Tavrelon Start Failure");
    ASSERT_EQ(failures.size(), 3u);
    for (const os2::testing::ShownDialog& box : failures)
        EXPECT_EQ(box.text, "Failed To Start Monitor Window");
    EXPECT_EQ(ReadWindowSwitch("IPPktsWindow"), 1);
    EXPECT_EQ(ReadWindowSwitch("IPThruWindow"), 1);
    EXPECT_EQ(ReadWindowSwitch("TcpGvBWindow"), 1);
    StopAll();
}

TEST_F(Startup, SwitchedOffChartsStayClosed) {
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "CpuSwapWindow", "0");
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "IPPktsWindow", "0");
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "AboutWindow", "0");
    EXPECT_EQ(LaunchEnabledWindows(hab), 3u);
    Pump();
    EXPECT_EQ(ShownTitles(), (std::vector<std::string>{"Mem/Swap", "IP Thru", "Tcp GvB"}));
    StopAll();
}

// The whole program on a thread of its own, as main runs it, while the test keeps the time; a
// hang fails the test.
class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetTcpipAccess();
        EnterDistributionFolder();
        os2::testing::UseVirtualClock();
        os2::testing::UseHeadless(1024, 768);
        // A message box is answered with OK; any other dialog tells the program's queue.
        dialogs_.AnswerOthers([this](const os2::testing::ShownDialog& shown) {
            if (shown.messageBox)
                os2::testing::OkMessageBoxes()(shown);
            else
                queue_ = WinQueryWindowULong(shown.hwnd, QWL_HMQ);
        });
    }
    static void Switch(PCSZ key, PCSZ value) {
        PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", key, value);
    }
    void Start() { program_ = std::async(std::launch::async, RunMonitor); }
    bool Ended() { return program_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // Waits until `done` holds, letting `stepMs` of the program's time pass at each look;
    // false after ten seconds of real time.
    template <typename Done> static bool Await(Done done, LONG stepMs = 0) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            os2::testing::StepClock(stepMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The program ends with its charts, whose feeders it waits for: time passes meanwhile.
    void ExpectEnd(const char* what) {
        if (!Await([this] { return Ended(); }, 100)) {
            ADD_FAILURE() << what;
            std::_Exit(1);
        }
    }
    void EndProgram() {
        ASSERT_NE(queue_.load(), 0u);
        WinPostQueueMsg(HMQ(queue_.load()), WM_QUIT, 0, 0);
        ExpectEnd("the message loop did not end on the quit message");
    }
    std::vector<os2::testing::ShownDialog> Shown() const { return dialogs_.Shown(); }
    static os2::display::WindowId ChartTitled(const std::string& title) {
        os2::display::HeadlessDriver* driver = os2::testing::Headless();
        if (!driver)
            return 0;
        for (os2::display::WindowId id : driver->StackingOrder()) {
            os2::display::HeadlessDriver::WindowState state;
            if (driver->QueryWindow(id, state) && state.visible && state.info.title == title)
                return id;
        }
        return 0;
    }

    os2::testing::TempSystemRoot system;
    std::future<int> program_;

  private:
    os2::testing::DialogScript dialogs_;
    std::atomic<ULONG> queue_ = 0;
};

TEST_F(Program, EndsAtOnceWhenEverySwitchIsOff) {
    for (ULONG i = 0; i < MonitorWindowCount; ++i)
        Switch(MonitorWindowTable[i].profileKey, "0");
    Start();
    // The clock stands still: nothing was waited for.
    ASSERT_TRUE(Await([this] { return Ended(); })) << "entered the message loop with nothing open";
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Program, EndsAfterTheBoxesWhenNothingCouldStart) {
    os2::dos::SystemRoot();
    RemoveTcpip();
    for (PCSZ key : {"AboutWindow", "MemorySwapWindow", "CpuSwapWindow"})
        Switch(key, "0");
    Start();
    ASSERT_TRUE(Await([this] { return Ended(); }));
    size_t failures = 0;
    for (const os2::testing::ShownDialog& box : Shown())
        failures += box.title == "Tavrelon Start Failure";
    EXPECT_EQ(failures, 3u);
}

TEST_F(Program, KeepsRunningWithOnlyTheAboutWindow) {
    for (PCSZ key :
         {"MemorySwapWindow", "CpuSwapWindow", "IPPktsWindow", "IPThruWindow", "TcpGvBWindow"})
        Switch(key, "0");
    Start();
    // The about window closes itself after two seconds; the loop stays open.
    ASSERT_TRUE(Await([] { return ChartTitled("Corvane Tavrelon") != 0; }));
    ASSERT_TRUE(Await([] { return ChartTitled("Corvane Tavrelon") == 0; }, 100));
    EXPECT_NE(program_.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    size_t about = 0;
    for (const os2::testing::ShownDialog& shown : Shown())
        about += !shown.messageBox && shown.id == 100;
    EXPECT_EQ(about, 1u);
    EndProgram();
}

TEST_F(Program, ClosingAChartEndsTheProgram) {
    for (PCSZ key : {"AboutWindow", "CpuSwapWindow", "IPPktsWindow", "IPThruWindow"})
        Switch(key, "0");
    Start();
    ASSERT_TRUE(Await([] { return ChartTitled("Tcp GvB") != 0; })) << "the chart did not open";
    ASSERT_FALSE(Ended());

    // The close button: the chart leaves the close request to the default processing.
    os2::testing::HostClose(ChartTitled("Tcp GvB"));
    ExpectEnd("closing a chart did not end the program");
    // Closing is not switching off: the same charts open next time.
    EXPECT_EQ(ReadWindowSwitch("TcpGvBWindow"), 1);
    EXPECT_EQ(ReadWindowSwitch("MemorySwapWindow"), 1);
}

} // namespace
