// The feeders of CPU All, Disk I/O and Temp on this machine, in real time, against the kernel's
// own counters read as each sample arrives: a load on every processor, a direct write of
// 200 MB to a real disk, and the sensors of /sys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chartkinds.h"
#include "chartmsg.h"
#include "feederthreads.h"
#include "pm/core/hooks.h"
#include "pm_testing.h"
#include "sourcesystem.h"
#include "windowtable.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the kernel says at the moment a sample arrives, read here with no code of the monitor.
struct Truth {
    double seconds;       // since the test began
    double cpuBusy = 0;   // user nice system irq softirq steal, in ticks
    double cpuTotal = 0;  // busy, idle, iowait
    double diskBytes = 0; // read and written on the machine's disks
    double hottest = NAN; // degrees Celsius of the hottest sensor; none: NAN
};

struct Arrived {
    ULONG msg;
    MPARAM mp1, mp2;
    Truth truth;
};

std::vector<Arrived> arrived;
Clock::time_point begin;

std::string FileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double HottestSensorNow() {
    double best = NAN;
    auto consider = [&](const fs::path& file) {
        std::ifstream in(file);
        double milli;
        if (in >> milli && !(milli / 1000 <= best))
            best = milli / 1000;
    };
    std::error_code ec;
    for (fs::directory_iterator chip("/sys/class/hwmon", ec), end; !ec && chip != end;
         chip.increment(ec))
        for (const auto& file : fs::directory_iterator(chip->path()))
            if (file.path().filename().string().starts_with("temp") &&
                file.path().filename().string().ends_with("_input"))
                consider(file.path());
    for (fs::directory_iterator zone("/sys/class/thermal", ec), end; !ec && zone != end;
         zone.increment(ec))
        if (zone->path().filename().string().starts_with("thermal_zone"))
            consider(zone->path() / "temp");
    return best;
}

Truth ReadTruth() {
    Truth t;
    t.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::istringstream stat(FileText("/proc/stat"));
    std::string name;
    double v[8] = {};
    stat >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
    t.cpuBusy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
    t.cpuTotal = t.cpuBusy + v[3] + v[4];
    std::istringstream disks(FileText("/proc/diskstats"));
    std::string line;
    while (std::getline(disks, line)) {
        std::istringstream fields(line);
        double major, minor, reads, merged, sectorsRead, ms, writes, mergedWrites, sectorsWritten;
        fields >> major >> minor >> name >> reads >> merged >> sectorsRead >> ms >> writes >>
            mergedWrites >> sectorsWritten;
        std::error_code ec;
        fs::path device = fs::read_symlink("/sys/block/" + name, ec);
        if (!ec && device.string().find("/virtual/") == std::string::npos)
            t.diskBytes += (sectorsRead + sectorsWritten) * 512;
    }
    t.hottest = HottestSensorNow();
    return t;
}

MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg >= CHM_SAMPLE && msg <= CHM_ENDED) {
        arrived.push_back({msg, mp1, mp2, ReadTruth()});
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Busy threads on every processor while the object lives.
class LoadEverywhere {
  public:
    LoadEverywhere() {
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~LoadEverywhere() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A folder on a real disk of this machine: its file system sits on a block device in sysfs that
// is not virtual (a loop device, RAM or device-mapper volume would be), and is not tmpfs.
std::string FolderOnARealDisk(std::string* why) {
    std::vector<std::string> candidates;
    for (const char* variable : {"TAV_BUILD_DIR", "TMPDIR", "HOME"})
        if (const char* value = std::getenv(variable))
            candidates.push_back(value);
    candidates.insert(candidates.end(), {"/var/tmp", "/tmp"});
    for (const std::string& folder : candidates) {
        struct stat st;
        if (stat(folder.c_str(), &st) != 0 || major(st.st_dev) == 0) {
            *why += folder + " is on no block device; ";
            continue;
        }
        std::string dev = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
        std::error_code ec;
        fs::path device = fs::canonical("/sys/dev/block/" + dev, ec);
        if (ec || device.string().find("/virtual/") != std::string::npos) {
            *why += folder + " is on the virtual device " + dev + "; ";
            continue;
        }
        return folder;
    }
    return "";
}

// Bytes written around the page cache, each block on the disk before the call returns; 0 or
// the error.
int WriteDirect(const std::string& path, size_t bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_DIRECT | O_SYNC, 0600);
    if (fd < 0)
        return errno;
    constexpr size_t kBlock = 1 << 20;
    void* block = nullptr;
    bool ok = posix_memalign(&block, 4096, kBlock) == 0;
    if (ok) {
        std::memset(block, 0x5a, kBlock);
        for (size_t done = 0; ok && done < bytes; done += kBlock)
            ok = write(fd, block, kBlock) == ssize_t(kBlock);
    }
    int error = ok ? 0 : errno ? errno : EIO;
    std::free(block);
    close(fd);
    unlink(path.c_str());
    return error;
}

} // namespace

class KernelFeeder : public FreshSystem {
  protected:
    void SetUp() override {
        FreshSystem::SetUp();
        arrived.clear();
        begin = Clock::now();
        os2::testing::UseHeadless(640, 480);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "KernelRecorder", RecorderProc, 0, 0);
        client = WinCreateWindow(HWND_DESKTOP, "KernelRecorder", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                 HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(client, NULLHANDLE);
    }
    void TearDown() override {
        if (kind)
            StopFeeder(&kind->flags);
        os2::pm::PumpUntilIdle(5000);
        WinDestroyWindow(client);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    void Start(PCSZ profileKey, ChartFeeder feeder) {
        kind = ChartKindOf(profileKey);
        ASSERT_NE(kind, nullptr);
        StartFeeder(*kind, feeder, client);
    }

    // Dispatches until `count` samples have arrived; the feeders post one every two seconds.
    std::vector<const Arrived*> AwaitSamples(size_t count, int seconds = 30) {
        auto limit = Clock::now() + std::chrono::seconds(seconds);
        while (Samples().size() < count && Clock::now() < limit)
            os2::pm::PumpFor(10);
        return Samples();
    }
    static std::vector<const Arrived*> Samples() {
        std::vector<const Arrived*> samples;
        for (const Arrived& a : arrived)
            if (a.msg == CHM_SAMPLE)
                samples.push_back(&a);
        return samples;
    }
    // The read-outs posted right after a sample.
    static const Arrived* ReadoutsOf(const Arrived* sample) {
        const Arrived* next = sample + 1;
        return next < arrived.data() + arrived.size() && next->msg == CHM_READOUTS ? next : nullptr;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND client = NULLHANDLE;
    const ChartKind* kind = nullptr;
};

TEST_F(KernelFeeder, CpuAllReadsTheKernelsLoadOfAllProcessors) {
    std::vector<const Arrived*> samples;
    {
        LoadEverywhere load;
        Start("CpuAllWindow", CpuAllThread);
        samples = AwaitSamples(3);
    }
    // The load has ended: the machine's own load from here on.
    samples = AwaitSamples(5);
    ASSERT_EQ(samples.size(), 5u) << "the feeder posted too little in time";
    ASSERT_EQ(arrived[0].msg, (ULONG)CHM_SCALE);
    EXPECT_EQ(LONGFROMMP(arrived[0].mp1), 100);
    EXPECT_EQ(LONGFROMMP(arrived[0].mp2), 0);

    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    for (size_t k = 1; k < samples.size(); ++k) {
        const Truth& from = samples[k - 1]->truth;
        const Truth& to = samples[k]->truth;
        double truth = 100.0 * (to.cpuBusy - from.cpuBusy) / (to.cpuTotal - from.cpuTotal);
        LONG load = LONGFROMMP(samples[k]->mp1);
        EXPECT_NEAR(load, truth, 3.0) << "period " << k;
        EXPECT_EQ(ULONGFROMMP(samples[k]->mp2), (ULONG)CLR_NEUTRAL);
        const Arrived* readouts = ReadoutsOf(samples[k]);
        ASSERT_NE(readouts, nullptr);
        LONG busiest = LONGFROMMP(readouts->mp1);
        EXPECT_GE(busiest, load - 1) << "the busiest processor is at least as busy as all";
        EXPECT_LE(busiest, 100);
        EXPECT_EQ(long(ULONGFROMMP(readouts->mp2)), processors);
        if (k < 3) { // every processor was busy
            EXPECT_GE(load, 90) << "period " << k;
        }
    }
}

TEST_F(KernelFeeder, DiskIOCountsADirectWriteToARealDiskOnce) {
    std::string why;
    std::string folder = FolderOnARealDisk(&why);
    if (folder.empty())
        GTEST_SKIP() << "no folder on a real disk of this machine: " << why;
    Start("DiskIOWindow", DiskIOThread);
    ASSERT_EQ(AwaitSamples(1).size(), 1u);
    constexpr size_t kWritten = size_t(200) << 20;
    size_t before = Samples().size();
    std::atomic<bool> written{false};
    int error = 0;
    std::thread writer([&] {
        error = WriteDirect(folder + "/tavkinds-direct-write", kWritten);
        written = true;
    });
    auto limit = Clock::now() + std::chrono::seconds(60);
    while (!written && Clock::now() < limit)
        os2::pm::PumpFor(10);
    writer.join();
    ASSERT_EQ(error, 0) << "the direct write to " << folder << ": " << std::strerror(error);
    // The period in which the write ended is the last one that holds any of it.
    std::vector<const Arrived*> samples = AwaitSamples(Samples().size() + 1);
    ASSERT_GT(samples.size(), before);

    // Over the periods from the last sample before the write to the first one after it: the
    // chart's rates times their periods, against the bytes the kernel counted on its disks.
    double chart = 0, writtenCharted = 0;
    for (size_t k = before; k < samples.size(); ++k) {
        double seconds = samples[k]->truth.seconds - samples[k - 1]->truth.seconds;
        chart += double(LONGLONGFROMMP(samples[k]->mp1)) * seconds;
        const Arrived* readouts = ReadoutsOf(samples[k]);
        ASSERT_NE(readouts, nullptr);
        writtenCharted += double(ULONGLONGFROMMP(readouts->mp2)) * seconds;
    }
    double kernel = samples.back()->truth.diskBytes - samples[before - 1]->truth.diskBytes;
    EXPECT_GE(kernel, 0.99 * kWritten) << "the write did not reach the disk the test chose";
    EXPECT_NEAR(chart, kernel, 0.10 * kernel);
    EXPECT_GE(writtenCharted, 0.90 * kWritten) << "the written figure misses the write";
    std::cout << "Disk I/O over the write: " << chart / 1e6 << " MB charted, " << kernel / 1e6
              << " MB counted by the kernel, " << kWritten / 1e6 << " MB written by the test\n";
}

TEST_F(KernelFeeder, TempIsTheHottestSensorOrNothing) {
    Start("TempWindow", TempThread);
    std::vector<const Arrived*> samples = AwaitSamples(2, 7);
    if (std::isnan(HottestSensorNow())) {
        EXPECT_TRUE(samples.empty()) << "a machine without sensors has nothing to chart: LOST";
        return;
    }
    ASSERT_EQ(samples.size(), 2u);
    for (const Arrived* sample : samples)
        EXPECT_NEAR(LONGFROMMP(sample->mp1), sample->truth.hottest, 1.0);
}
