// The start-up walk over a window table and the profile switches behind it.
#include "headless.h"

#include "dos/hooks.h"
#include "windowtable.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> started;

ULONG StartFirst(HAB, const MonitorWindowEntry&) {
    return started.push_back("first"), 1;
}
ULONG StartSecond(HAB, const MonitorWindowEntry&) {
    return started.push_back("second"), 1;
}
ULONG StartBroken(HAB, const MonitorWindowEntry&) {
    return started.push_back("broken"), 0;
}
ULONG StartLast(HAB, const MonitorWindowEntry&) {
    return started.push_back("last"), 1;
}
void StopNothing(HAB, const MonitorWindowEntry&) {}

const MonitorWindowEntry TestTable[] = {
    {1, "FirstWindow", 1, StartFirst, StopNothing, {}},
    {2, "SecondWindow", 1, StartSecond, StopNothing, {}},
    {3, "BrokenWindow", 1, StartBroken, StopNothing, {}},
    {4, "OtherBrokenWindow", 1, StartBroken, StopNothing, {}},
    {5, "LastWindow", 1, StartLast, StopNothing, {}},
};

class Launch : public HeadlessDesktop {
  protected:
    void SetUp() override {
        HeadlessDesktop::SetUp();
        started.clear();
        os2::dos::SetBeepSink([](ULONG, ULONG) {});
        os2::dos::ClearBeepLog();
    }
    void TearDown() override {
        os2::dos::SetProfileWritesFail(false);
        os2::dos::SetBeepSink(nullptr);
        HeadlessDesktop::TearDown();
    }
    static std::string Stored(PCSZ key) {
        char value[16] = "";
        if (!PrfQueryProfileString(HINI_USERPROFILE, "Tavrelon", key, nullptr, value, sizeof value))
            return "(missing)";
        return value;
    }
};

TEST_F(Launch, EmptyProfileStartsEveryEntryInTableOrder) {
    EXPECT_EQ(LaunchWindows(hab, TestTable, 2), 2u);
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(dialogs.Count(), 0u);
}

TEST_F(Launch, SwitchHoldingZeroKeepsItsEntryClosed) {
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "FirstWindow", "0");
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "SecondWindow", "1");
    EXPECT_EQ(LaunchWindows(hab, TestTable, 2), 1u);
    EXPECT_EQ(started, (std::vector<std::string>{"second"}));
}

TEST_F(Launch, EachFailingStartShowsItsBoxAndTheWalkGoesOn) {
    PrfWriteProfileString(HINI_USERPROFILE, "Tavrelon", "BrokenWindow", "1");
    EXPECT_EQ(LaunchWindows(hab, TestTable, 5), 3u);
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second", "broken", "broken", "last"}));
    std::vector<os2::testing::ShownDialog> boxes = dialogs.Shown();
    ASSERT_EQ(boxes.size(), 2u);
    for (const os2::testing::ShownDialog& box : boxes) {
        EXPECT_TRUE(box.messageBox);
        EXPECT_EQ(box.text, "Failed To Start Monitor Window");
        EXPECT_EQ(box.title, "Tavrelon Start Failure");
        EXPECT_EQ(box.owner, NULLHANDLE);
        EXPECT_EQ(box.style & (MB_INFORMATION | MB_WARNING | MB_ERROR), ULONG(MB_INFORMATION));
        EXPECT_NE(box.style & MB_MOVEABLE, 0u);
    }
    // A failed start leaves its switch alone: it is tried again next time.
    EXPECT_EQ(Stored("BrokenWindow"), "1");
    EXPECT_EQ(Stored("OtherBrokenWindow"), "(missing)");
}

TEST_F(Launch, SwitchesReadAsOnUnlessZero) {
    EXPECT_EQ(ReadWindowSwitch("CpuSwapWindow"), 1);
    WriteWindowSwitch("CpuSwapWindow", FALSE);
    EXPECT_EQ(Stored("CpuSwapWindow"), "0");
    EXPECT_EQ(ReadWindowSwitch("CpuSwapWindow"), 0);
    WriteWindowSwitch("CpuSwapWindow", TRUE);
    EXPECT_EQ(Stored("CpuSwapWindow"), "1");
    EXPECT_EQ(ReadWindowSwitch("CpuSwapWindow"), 1);
    EXPECT_TRUE(os2::dos::BeepLog().empty());
}

TEST_F(Launch, FailedSwitchWriteSoundsTheLowTone) {
    WriteWindowSwitch("IPThruWindow", TRUE);
    os2::dos::SetProfileWritesFail(true);
    WriteWindowSwitch("IPThruWindow", FALSE);
    os2::dos::SetProfileWritesFail(false);
    EXPECT_EQ(Stored("IPThruWindow"), "1");
    std::vector<os2::dos::BeepRecord> beeps = os2::dos::BeepLog();
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].frequency, 110u);
    EXPECT_EQ(beeps[0].duration, 1000u);
}

} // namespace
