// System values, the clock, the speaker and the memory figure.
#include <chrono>

#include "system_fixture.h"

namespace {

class DosSysInfo : public os2::testing::SystemTest {};

ULONG Query(ULONG index) {
    ULONG value = 0xDEAD;
    EXPECT_EQ(DosQuerySysInfo(index, index, &value, sizeof value), 0u);
    return value;
}

TEST_F(DosSysInfo, DefaultsPassTheInstallersCheck) {
    EXPECT_EQ(Query(QSV_BOOT_DRIVE), 3u);
    EXPECT_EQ(Query(QSV_TIMER_INTERVAL), 100u);
    EXPECT_EQ(Query(QSV_VERSION_MAJOR), 20u);
    EXPECT_EQ(Query(QSV_VERSION_MINOR), 40u);

    ULONG range[2] = {};
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, range, sizeof range), 0u);
    EXPECT_EQ(range[0], 20u);
    EXPECT_EQ(range[1], 40u);
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MINOR, range, sizeof(ULONG)),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(0, 1, range, sizeof range), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosQuerySysInfo(QSV_MAX + 1, QSV_MAX + 1, range, sizeof range),
              ERROR_INVALID_PARAMETER);
}

TEST_F(DosSysInfo, TestsSetBootDriveVersionAndFailures) {
    os2::testing::SetBootDrive('E');
    EXPECT_EQ(Query(QSV_BOOT_DRIVE), 5u);
    EXPECT_TRUE(std::filesystem::is_regular_file(system.Path() / "E" / "CONFIG.SYS"));
    EXPECT_EQ(os2::dos::SwapFileName(), "E:\\OS2\\SYSTEM\\swapper.dat");
    os2::testing::SetVersion(20, 29);
    EXPECT_EQ(Query(QSV_VERSION_MINOR), 29u);

    os2::testing::FailSysInfo(QSV_VERSION_MAJOR, 87);
    ULONG value = 0;
    EXPECT_EQ(DosQuerySysInfo(QSV_VERSION_MAJOR, QSV_VERSION_MAJOR, &value, sizeof value), 87u);
    EXPECT_EQ(Query(QSV_VERSION_MINOR), 29u);
    os2::testing::FailSysInfo(QSV_VERSION_MAJOR, NO_ERROR);
    EXPECT_EQ(Query(QSV_VERSION_MAJOR), 20u);
}

TEST_F(DosSysInfo, VersionFromTheLayerSettingsFile) {
    os2::dos::SetLayerSetting("Version", "20.30");
    EXPECT_EQ(Query(QSV_VERSION_MINOR), 30u);
}

TEST_F(DosSysInfo, SettableClockStepsOverMidnight) {
    DATETIME start{};
    start.hours = 23;
    start.minutes = 59;
    start.seconds = 59;
    start.hundredths = 50;
    start.day = 31;
    start.month = 12;
    start.year = 2025;
    os2::testing::SetClock(start);
    DATETIME now{};
    ASSERT_EQ(DosGetDateTime(&now), 0u);
    EXPECT_EQ(now.hours, 23);
    EXPECT_EQ(now.hundredths, 50);
    os2::testing::StepClock(1000);
    ASSERT_EQ(DosGetDateTime(&now), 0u);
    EXPECT_EQ(now.hours, 0);
    EXPECT_EQ(now.seconds, 0);
    EXPECT_EQ(now.hundredths, 50);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.year, 2026);
    os2::testing::StepClock(-3 * 3600 * 1000);
    ASSERT_EQ(DosGetDateTime(&now), 0u);
    EXPECT_EQ(now.hours, 21);

    os2::testing::UseRealClock();
    ASSERT_EQ(DosGetDateTime(&now), 0u);
    EXPECT_GE(now.year, 2024);
}

TEST_F(DosSysInfo, BeepIsSynchronousAndLogged) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosBeep(220, 50), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    os2::testing::SilenceBeeps();
    EXPECT_EQ(DosBeep(110, 1000), 0u);
    auto beeps = os2::testing::Beeps();
    ASSERT_EQ(beeps.size(), 2u);
    EXPECT_EQ(beeps[0].frequency, 220u);
    EXPECT_EQ(beeps[1].duration, 1000u);
    os2::testing::ClearBeeps();
    EXPECT_TRUE(os2::testing::Beeps().empty());

    // A chart that fails every period beeps for as long as it runs: the log keeps the latest.
    for (ULONG i = 0; i < 100000; ++i)
        DosBeep(100 + i % 1000, i);
    beeps = os2::testing::Beeps();
    ASSERT_EQ(beeps.size(), 256u);
    EXPECT_EQ(beeps.back().duration, 99999u);
    EXPECT_EQ(beeps.front().duration, 100000u - 256);
}

TEST_F(DosSysInfo, MemoryFigureIsTheHostsAvailableMemory) {
    ULONGLONG free = 0;
    EXPECT_EQ(DosMemAvail(&free), 0u);
    EXPECT_GT(free, 0u);
    EXPECT_EQ(DosMemAvail(nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace
