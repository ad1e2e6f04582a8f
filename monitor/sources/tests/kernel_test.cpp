// The readers of the kernel's counters over fixture texts and sysfs trees: processor times,
// whole disks and their byte rates, and the hottest sensor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/cpuload.h"
#include "kernel/diskio.h"
#include "kernel/sensors.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test's fixture tree, removed with it.
class FixtureTree : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique suffix over the six X's in place, so the name has to be a
        // writable array and not a pointer to a literal.
        char name[] = "/tmp/tavkernelXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override { fs::remove_all(root); }
    // Paths are given as absolute ones and joined to the root as strings: the / operator of
    // fs::path would drop the root before an absolute path and write to the real /proc or /sys.
    // Parent folders are created on the way.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    // The target is stored as plain text and need not exist, so a test can lay out sysfs links
    // without building the device folders behind them.
    void Link(const std::string& path, const std::string& target) {
        fs::create_directories(fs::path(root + path).parent_path());
        fs::create_symlink(target, root + path);
    }
    std::string root;
};

// "cpu" lines of /proc/stat: user nice system idle iowait irq softirq steal guest guest_nice.
CpuStat Stat(const std::string& text) {
    // EXPECT and not ASSERT, because the fatal macros can't be used in a function that returns a
    // value. After a failed parse the test goes on with whatever the struct then holds.
    CpuStat stat;
    EXPECT_TRUE(ParseCpuStat(text, &stat)) << text;
    return stat;
}

} // namespace

TEST(CpuLoad, ParsesTheLinesOfAllProcessorsAndOfEach) {
    // The "cpufreq" line shares the prefix but has no number after "cpu", so it must not be taken
    // for a processor. The two processor lines add up to the first line, field by field.
    CpuStat stat = Stat("cpu  10 1 4 80 5 2 3 7 6 0\n"
                        "cpu0 5 0 2 40 3 1 1 4 6 0\n"
                        "cpu3 5 1 2 40 2 1 2 3 0 0\n"
                        "intr 1234 0 0\n"
                        "cpufreq 1\n"
                        "ctxt 99\n");
    // Busy: user, nice, system, irq, softirq, steal; guest is already inside user.
    EXPECT_EQ(stat.all.busy, 27u);
    // Busy is 10+1+4+2+3+7 = 27; idle 80 and iowait 5 bring the total to 112. Adding the 6 of
    // guest would count that time twice.
    EXPECT_EQ(stat.all.total, 112u);
    ASSERT_EQ(stat.processors.size(), 2u);
    EXPECT_EQ(stat.processors[0].number, 0);
    // Processor numbers may have gaps, so the index in the vector is not the processor's number:
    // entry 1 is cpu3.
    EXPECT_EQ(stat.processors[1].number, 3);
    EXPECT_EQ(stat.processors[1].times.busy, 14u);
    EXPECT_EQ(stat.processors[1].times.total, 56u);

    // Without a "cpu" line there is nothing to measure, and the parser reports failure instead of
    // giving zeros.
    CpuStat none;
    EXPECT_FALSE(ParseCpuStat("intr 1\nctxt 2\n", &none));
    EXPECT_FALSE(ParseCpuStat("", &none));
    // A kernel of old gives fewer fields: the missing ones are 0.
    EXPECT_EQ(Stat("cpu 10 0 10 80\n").all.total, 100u);
}

TEST(CpuLoad, PeriodsBetweenTwoReadings) {
    struct Case {
        const char* name;
        const char* last;
        const char* now;
        // Whole percents of the period between the readings. The load comes from the "cpu" line
        // alone: the steal case has no processor lines and still gives (10+20) of 100 ticks, 30,
        // while the busiest stays 0.
        LONG load, busiest;
        // Counts the processors of the later reading, with or without an earlier one to compare:
        // cpu1 and the new cpu2 make 2.
        ULONG processors;
    } cases[] = {
        {"idle", "cpu 0 0 0 100 0\ncpu0 0 0 0 50\ncpu1 0 0 0 50\n",
         "cpu 0 0 0 300 0\ncpu0 0 0 0 150\ncpu1 0 0 0 150\n", 0, 0, 2},
        {"one of two busy", "cpu 0 0 0 0\ncpu0 0 0 0 0\ncpu1 0 0 0 0\n",
         "cpu 100 0 0 100\ncpu0 100 0 0 0\ncpu1 0 0 0 100\n", 50, 100, 2},
        {"steal is busy, iowait is not", "cpu 0 0 0 0 0 0 0 0\n", "cpu 10 0 0 50 20 0 0 20\n", 30,
         0, 0},
        {"rounded to the nearest", "cpu 0 0 0 0\n", "cpu 2 0 0 1\n", 67, 0, 0},
        {"a processor gone and one new", "cpu 0 0 0 0\ncpu0 0 0 0 0\ncpu1 0 0 0 0\n",
         "cpu 100 0 0 100\ncpu1 10 0 0 90\ncpu2 90 0 0 10\n", 50, 10, 2},
        {"a counter that went back", "cpu 0 0 0 0\ncpu0 500 0 0 0\n",
         "cpu 50 0 0 50\ncpu0 50 0 0 50\n", 50, 0, 1},
    };
    for (const Case& c : cases) {
        CpuAllSample s;
        ASSERT_TRUE(CpuAllStep(Stat(c.last), Stat(c.now), &s)) << c.name;
        EXPECT_EQ(s.load, c.load) << c.name;
        // Only processors present in both readings compete. The new cpu2 would show 90, but
        // without an earlier reading the answer is 10, from cpu1. A processor whose busy count
        // fell from 500 to 50 adds 0, not a huge wrapped value.
        EXPECT_EQ(s.busiest, c.busiest) << c.name;
        EXPECT_EQ(s.processors, c.processors) << c.name;
    }
    CpuAllSample s;
    // Two equal readings span no ticks, so there is nothing to divide by and the step gives no
    // sample.
    EXPECT_FALSE(CpuAllStep(Stat("cpu 1 0 0 1\n"), Stat("cpu 1 0 0 1\n"), &s)) << "no time";
}

TEST_F(FixtureTree, CpuStatIsReadFromProc) {
    // Busy is 1+2+3+6+7+8 = 27; the guest fields 9 and 10 stay out of it.
    Write("/proc/stat", "cpu 1 2 3 4 5 6 7 8 9 10\ncpu0 1 2 3 4 5 6 7 8 9 10\n");
    CpuStat stat;
    ASSERT_TRUE(ReadCpuStat(root, &stat));
    EXPECT_EQ(stat.all.busy, 27u);
    EXPECT_EQ(stat.processors.size(), 1u);
    EXPECT_FALSE(ReadCpuStat(root + "/none", &stat));
}

TEST_F(FixtureTree, DiskBytesCountEveryWholeDiskOnce) {
    // major minor name reads merged sectors-read ms writes merged sectors-written ...
    Write("/proc/diskstats", "   8       0 sda 10 0 1000 0 10 0 2000 0 0 0 0 0 0 0 0 0 0\n"
                             "   8       1 sda1 5 0 600 0 5 0 1500 0 0 0 0 0 0 0 0 0 0\n"
                             "   8       2 sda2 5 0 400 0 5 0 500 0 0 0 0 0 0 0 0 0 0\n"
                             " 259       0 nvme0n1 1 0 8 0 1 0 16 0 0 0 0\n"
                             " 259       1 nvme0n1p1 1 0 8 0 1 0 16 0 0 0 0\n"
                             " 104       0 cciss/c0d0 1 0 2 0 1 0 4 0 0 0 0\n"
                             "   7       0 loop0 9 0 900 0 9 0 900 0 0 0 0\n"
                             "   1       0 ram0 9 0 900 0 9 0 900 0 0 0 0\n"
                             " 253       0 dm-0 9 0 1500 0 9 0 1500 0 0 0 0\n"
                             "   9       0 md0 9 0 900 0 9 0 900 0 0 0 0\n"
                             " 252       0 zram0 9 0 900 0 9 0 900 0 0 0 0\n");
    // Whether a name is a whole disk shows in these links: the partitions have none, and the loop,
    // RAM, device-mapper, md and zram devices point into devices/virtual.
    Link("/sys/block/sda", "../devices/pci0000:00/0000:00:17.0/ata1/host0/block/sda");
    Link("/sys/block/nvme0n1", "../devices/pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1");
    // A file name can't hold a slash, so sysfs writes "!" for it. The name cciss/c0d0 from
    // diskstats has to be translated before its link is looked up.
    Link("/sys/block/cciss!c0d0", "../devices/pci0000:00/0000:00:03.0/cciss0/block/cciss!c0d0");
    for (const char* name : {"loop0", "ram0", "dm-0", "md0", "zram0"})
        Link(std::string("/sys/block/") + name, std::string("../devices/virtual/block/") + name);

    EXPECT_TRUE(IsWholeDisk(root, "sda"));
    EXPECT_FALSE(IsWholeDisk(root, "sda1"));
    EXPECT_FALSE(IsWholeDisk(root, "dm-0"));
    EXPECT_TRUE(IsWholeDisk(root, "cciss/c0d0"));
    DiskBytes bytes;
    ASSERT_TRUE(ReadDiskBytes(root, &bytes));
    // Sectors here are units of 512 bytes whatever the disk's own block size. Only sda, nvme0n1
    // and cciss/c0d0 count: sda1 and sda2 hold 600+400 of the same 1000 sectors, and dm-0 would
    // count its traffic again.
    EXPECT_EQ(bytes.read, (1000u + 8 + 2) * 512);
    EXPECT_EQ(bytes.written, (2000u + 16 + 4) * 512);
    EXPECT_FALSE(ReadDiskBytes(root + "/none", &bytes));
}

TEST(DiskRates, PerSecondOverTheMillisecondsBetweenReadings) {
    DiskRates r;
    // The arguments are the earlier counts, the later counts and the milliseconds between: 4000
    // bytes read in 2000 ms are 2000 a second, 100000 written are 50000.
    ASSERT_TRUE(DiskRatesStep({1000, 5000}, {5000, 105000}, 2000, &r));
    EXPECT_EQ(r.read, 2000u);
    EXPECT_EQ(r.written, 50000u);
    EXPECT_EQ(r.total, 52000);
    // A disk removed takes its count away: nothing for the period, not a wrap.
    ASSERT_TRUE(DiskRatesStep({9000, 9000}, {1000, 11000}, 1000, &r));
    EXPECT_EQ(r.read, 0u);
    EXPECT_EQ(r.written, 2000u);
    // Many gigabytes a second do not overflow the arithmetic.
    ASSERT_TRUE(DiskRatesStep({0, 0}, {uint64_t(40) << 30, 0}, 2003, &r));
    // The product with 1000 is about 4.3e13 and the rate about 21.4e9, both past 32 bits. The
    // division cuts the fraction off.
    EXPECT_EQ(r.read, (uint64_t(40) << 30) * 1000 / 2003);
    EXPECT_FALSE(DiskRatesStep({0, 0}, {1, 1}, 0, &r));

    // A feeder's baseline: the first reading only starts the count.
    DiskBaseline baseline = {};
    EXPECT_FALSE(DiskRatesStep(&baseline, {100, 100}, 5000, &r));
    ASSERT_TRUE(DiskRatesStep(&baseline, {4100, 100}, 7000, &r));
    EXPECT_EQ(r.read, 2000u);
    // Each step moves the baseline on to its own reading. Measured from the first one, the read
    // rate here would be 4000 bytes over 3 seconds, 1333, and not 0.
    ASSERT_TRUE(DiskRatesStep(&baseline, {4100, 1100}, 8000, &r));
    EXPECT_EQ(r.read, 0u);
    EXPECT_EQ(r.written, 1000u);
}

TEST_F(FixtureTree, TheHottestOfHardwareMonitorsAndThermalZones) {
    Write("/sys/class/hwmon/hwmon0/name", "coretemp\n");
    Write("/sys/class/hwmon/hwmon0/temp1_input", "45000\n");
    Write("/sys/class/hwmon/hwmon0/temp2_input", "61500\n");
    Write("/sys/class/hwmon/hwmon0/temp2_crit", "100000\n"); // a limit, not a reading
    Write("/sys/class/hwmon/hwmon1/name", "nvme\n");
    Write("/sys/class/hwmon/hwmon1/temp1_input", "38850\n");
    Write("/sys/class/hwmon/hwmon1/temp2_input", "not now\n"); // a sensor that cannot answer
    Write("/sys/class/thermal/thermal_zone0/type", "acpitz\n");
    Write("/sys/class/thermal/thermal_zone0/temp", "27800\n");
    // Higher than every real reading, so it would win if folders other than the thermal zones were
    // searched.
    Write("/sys/class/thermal/cooling_device0/cur_state", "99000\n");
    HottestSensor hottest;
    ASSERT_TRUE(FindHottest(root, &hottest));
    EXPECT_EQ(hottest.millidegrees, 61500);
    // A hardware monitor is named by its "name" file, a thermal zone by its "type" file; the line
    // end is not part of the name.
    EXPECT_EQ(hottest.name, "coretemp");

    Write("/sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n");
    Write("/sys/class/thermal/thermal_zone1/temp", "70000\n");
    ASSERT_TRUE(FindHottest(root, &hottest));
    EXPECT_EQ(hottest.millidegrees, 70000);
    EXPECT_EQ(hottest.name, "x86_pkg_temp");
}

TEST_F(FixtureTree, NoSensorsNoTemperature) {
    HottestSensor hottest;
    EXPECT_FALSE(FindHottest(root, &hottest));
    // A chip may have a name and no temperature input at all, as one with only fans does.
    Write("/sys/class/hwmon/hwmon0/name", "acpi_fan\n");
    Write("/sys/class/thermal/thermal_zone0/type", "acpitz\n"); // no temp file
    EXPECT_FALSE(FindHottest(root, &hottest));
}

TEST(Sensors, DegreesAndShortNames) {
    // Rounds to the nearest degree with halves away from zero, below zero too: -1500 gives -2.
    // Adding 500 before an integer division would give -1 there.
    const struct {
        LONG milli, degrees;
    } degrees[] = {{61500, 62}, {61499, 61}, {0, 0}, {-1500, -2}, {-1499, -1}, {127000, 127}};
    for (const auto& d : degrees)
        EXPECT_EQ(Degrees(d.milli), d.degrees) << d.milli;
    // The name is cut at a "_" or "-", a trailing "temp" is dropped unless nothing would remain,
    // and at most five characters are kept: "iwlwifi_1" becomes "iwlwi".
    const struct {
        const char* name;
        const char* shortName;
    } names[] = {{"coretemp", "core"}, {"k10temp", "k10"},     {"x86_pkg_temp", "x86"},
                 {"acpitz", "acpit"},  {"nvme", "nvme"},       {"cpu-thermal", "cpu"},
                 {"temp", "temp"},     {"iwlwifi_1", "iwlwi"}, {"", ""}};
    for (const auto& n : names)
        EXPECT_EQ(ShortSensorName(n.name), n.shortName) << n.name;
}
