// Copying, deleting and looking at files: running programs, read-only files, stamps, the swap
// file, searches.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "system_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DosFiles : public os2::testing::SystemTest {
  protected:
    void SetUp() override {
        drive = os2::dos::SystemRoot() / "C";
        std::ofstream(drive / "source.txt") << "new contents";
    }
    fs::path drive;
};

// A program started from `path`, running until the test ends.
class RunningProgram {
  public:
    explicit RunningProgram(const fs::path& path) {
        fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_all);
        pid_ = fork();
        if (pid_ == 0) {
            execl(path.c_str(), "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until the exec has happened, the file is not in use.
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec) == path)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RunningProgram() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_;
};

TEST_F(DosFiles, RunningProgramsFileCanBeNeitherReplacedNorDeleted) {
    fs::path target = drive / "OS2" / "tavrelon.exe";
    RunningProgram program(target);
    std::string before = ReadAll(target);

    EXPECT_EQ(DosCopy("C:\\source.txt", "C:\\OS2\\TAVRELON.EXE", DCPY_EXISTING | DCPY_FAILEAS),
              ERROR_SHARING_VIOLATION);
    EXPECT_EQ(DosDelete("C:\\os2\\tavrelon.exe"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadAll(target), before);
    // No half-made copy is left beside it.
    for (const auto& entry : fs::directory_iterator(drive / "OS2"))
        EXPECT_EQ(entry.path().filename().string().find(".copy-"), std::string::npos);
}

TEST_F(DosFiles, ReadOnlyTargetIsRefused) {
    fs::path target = drive / "OS2" / "locked.txt";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(DosCopy("C:\\source.txt", "C:\\OS2\\locked.txt", DCPY_EXISTING), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("C:\\OS2\\locked.txt"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadAll(target), "old");

    // Clearing the attribute makes it writable again.
    FILESTATUS3 status;
    ASSERT_EQ(DosQueryPathInfo("C:\\OS2\\locked.txt", FIL_STANDARD, &status, sizeof status), 0u);
    EXPECT_TRUE(status.attrFile & FILE_READONLY);
    status.attrFile &= ~ULONG(FILE_READONLY);
    ASSERT_EQ(DosSetPathInfo("C:\\OS2\\locked.txt", FIL_STANDARD, &status, sizeof status, 0), 0u);
    EXPECT_EQ(DosCopy("C:\\source.txt", "C:\\OS2\\locked.txt", DCPY_EXISTING), 0u);
    EXPECT_EQ(ReadAll(target), "new contents");
}

TEST_F(DosFiles, CopyCarriesStampsAndSize) {
    // An old source, so that a copy stamped "now" would show.
    fs::path source = drive / "source.txt";
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), old, 0), 0);

    ASSERT_EQ(DosCopy("C:\\source.txt", "C:\\OS2\\BOOK\\copy.txt", DCPY_EXISTING | DCPY_FAILEAS),
              0u);
    FILESTATUS3 from, to;
    ASSERT_EQ(DosQueryPathInfo("C:\\source.txt", FIL_STANDARD, &from, sizeof from), 0u);
    ASSERT_EQ(DosQueryPathInfo("C:\\OS2\\BOOK\\copy.txt", FIL_STANDARD, &to, sizeof to), 0u);
    auto same = [](FDATE a, FTIME b, FDATE c, FTIME d) {
        return std::memcmp(&a, &c, sizeof a) == 0 && std::memcmp(&b, &d, sizeof b) == 0;
    };
    EXPECT_TRUE(same(from.fdateCreation, from.ftimeCreation, to.fdateCreation, to.ftimeCreation));
    EXPECT_TRUE(
        same(from.fdateLastWrite, from.ftimeLastWrite, to.fdateLastWrite, to.ftimeLastWrite));
    EXPECT_EQ(from.fdateLastWrite.year, 2001 - 1980);
    EXPECT_EQ(from.cbFile, to.cbFile);
    EXPECT_EQ(to.cbFile, std::string("new contents").size());
}

TEST_F(DosFiles, CopyAndDeleteReportWhatIsMissing) {
    struct Case {
        const char* source;
        const char* target;
        ULONG option;
        APIRET expected;
    } cases[] = {
        {"C:\\nothing.txt", "C:\\x.txt", DCPY_EXISTING, ERROR_FILE_NOT_FOUND},
        {"C:\\no\\nothing.txt", "C:\\x.txt", DCPY_EXISTING, ERROR_PATH_NOT_FOUND},
        {"C:\\source.txt", "C:\\no\\x.txt", DCPY_EXISTING, ERROR_PATH_NOT_FOUND},
        {"C:\\source.txt", "C:\\CONFIG.SYS", 0, ERROR_ACCESS_DENIED}, // exists, no DCPY_EXISTING
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosCopy(c.source, c.target, c.option), c.expected) << c.source << c.target;
    EXPECT_EQ(DosDelete("C:\\nothing.txt"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosDelete("C:\\no\\nothing.txt"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDelete("C:\\OS2"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("C:\\SOURCE.TXT"), 0u);
    EXPECT_FALSE(fs::exists(drive / "source.txt"));
}

TEST_F(DosFiles, CopyIntoAFolderKeepsTheName) {
    ASSERT_EQ(DosCopy("C:\\source.txt", "C:\\OS2", 0), 0u);
    EXPECT_EQ(ReadAll(drive / "OS2" / "source.txt"), "new contents");
}

TEST_F(DosFiles, FullNameOfARelativeNameIsTheCurrentDirectorysName) {
    fs::path previous = fs::current_path();
    fs::current_path(drive);
    char full[2048];
    APIRET rc = DosQueryPathInfo("source.txt", FIL_QUERYFULLNAME, full, sizeof full);
    char tiny[4];
    APIRET shortRc = DosQueryPathInfo("source.txt", FIL_QUERYFULLNAME, tiny, sizeof tiny);
    fs::current_path(previous);
    ASSERT_EQ(rc, 0u);
    EXPECT_STREQ(full, "C:\\source.txt");
    EXPECT_EQ(shortRc, ERROR_BUFFER_OVERFLOW);
}

TEST_F(DosFiles, SwapFileReportsTheHostsSwapInUse) {
    FILEFINDBUF3 found;
    ULONG count = 1;
    HDIR dir = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("C:\\OS2\\SYSTEM\\swapper.dat", &dir, FILE_NORMAL, &found, 286, &count,
                           FIL_STANDARD),
              0u);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(found.achName, "swapper.dat");

    std::ifstream meminfo("/proc/meminfo");
    unsigned long long total = 0, free = 0;
    for (std::string field; meminfo >> field;) {
        unsigned long long kib = 0;
        meminfo >> kib;
        if (field == "SwapTotal:")
            total = kib * 1024;
        if (field == "SwapFree:")
            free = kib * 1024;
        meminfo.ignore(64, '\n');
    }
    // The host's figure moves; both reads must agree to within a few MiB.
    long long difference =
        static_cast<long long>(found.cbFile) - static_cast<long long>(total - free);
    EXPECT_LE(std::llabs(difference), 16ll << 20);

    // Without SWAPPATH there is no swap file.
    std::ofstream(drive / "CONFIG.SYS", std::ios::trunc) << "LIBPATH=.\r\n";
    count = 1;
    EXPECT_EQ(DosFindFirst("C:\\OS2\\SYSTEM\\swapper.dat", &dir, FILE_NORMAL, &found, 286, &count,
                           FIL_STANDARD),
              ERROR_NO_MORE_FILES);
}

// The layer keeps where the swap file is between queries; what decides it is seen at the next
// one, also when everything on the way is old enough to be kept.
TEST_F(DosFiles, TheSwapFileFollowsSwapPathItsFolderAndTheBootDrive) {
    auto find = [](const char* name) {
        FILEFINDBUF3 found;
        ULONG count = 1;
        HDIR dir = HDIR_SYSTEM;
        return DosFindFirst(name, &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
    };
    fs::path os2 = drive / "OS2";
    auto settle = [&] {
        auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const fs::path& path :
             {drive.parent_path() / "layer.cfg", drive / "CONFIG.SYS", drive, os2, os2 / "SYSTEM"})
            fs::last_write_time(path, old);
        for (const auto& entry : fs::directory_iterator(os2))
            fs::last_write_time(entry.path(), old);
    };
    auto swapPath = [&](const std::string& folder) {
        std::ofstream(drive / "CONFIG.SYS", std::ios::trunc)
            << "SWAPPATH=" << folder << " 2048\r\n";
        settle();
    };
    const char* system = "C:\\OS2\\SYSTEM\\swapper.dat";
    const char* book = "C:\\OS2\\BOOK\\swapper.dat";
    settle();
    EXPECT_EQ(find(system), NO_ERROR);
    EXPECT_EQ(find(system), NO_ERROR);
    EXPECT_EQ(find(book), ERROR_NO_MORE_FILES);

    swapPath("C:\\OS2\\BOOK");
    EXPECT_EQ(find(system), ERROR_NO_MORE_FILES);
    EXPECT_EQ(find(book), NO_ERROR);

    // Its folder under another case, gone, and made again.
    fs::rename(os2 / "BOOK", os2 / "book");
    settle();
    EXPECT_EQ(find(book), NO_ERROR);
    fs::remove_all(os2 / "book");
    settle();
    EXPECT_EQ(find(book), ERROR_PATH_NOT_FOUND);
    fs::create_directory(os2 / "Book");
    settle();
    EXPECT_EQ(find(book), NO_ERROR);

    // A drive that comes later.
    swapPath("D:\\SWAP");
    EXPECT_EQ(find(system), ERROR_NO_MORE_FILES);
    EXPECT_EQ(find("D:\\SWAP\\swapper.dat"), ERROR_PATH_NOT_FOUND);
    fs::create_directories(drive.parent_path() / "D" / "SWAP");
    EXPECT_EQ(find("D:\\SWAP\\swapper.dat"), NO_ERROR);

    // Another boot drive, whose CONFIG.SYS names its own folder.
    swapPath("C:\\OS2\\SYSTEM");
    EXPECT_EQ(find(system), NO_ERROR);
    os2::testing::SetBootDrive('E');
    EXPECT_EQ(find(system), ERROR_NO_MORE_FILES);
    EXPECT_EQ(find("E:\\OS2\\SYSTEM\\swapper.dat"), NO_ERROR);
}

TEST_F(DosFiles, SearchesMatchIgnoringCaseAndContinue) {
    for (const char* name : {"a1.TXT", "b2.txt", "c3.dat"})
        std::ofstream(drive / "OS2" / "BOOK" / name) << name;
    fs::create_directory(drive / "OS2" / "BOOK" / "sub.txt");

    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 found;
    ULONG count = 1;
    std::set<std::string> names;
    ASSERT_EQ(DosFindFirst("c:\\os2\\book\\*.txt", &dir, FILE_NORMAL, &found, sizeof found, &count,
                           FIL_STANDARD),
              0u);
    EXPECT_NE(dir, HDIR_CREATE);
    do {
        names.insert(found.achName);
        count = 1;
    } while (DosFindNext(dir, &found, sizeof found, &count) == 0);
    EXPECT_EQ(DosFindClose(dir), 0u);
    EXPECT_EQ(names, (std::set<std::string>{"a1.TXT", "b2.txt"})); // no folder unless asked

    // Several entries in one buffer, chained by their offsets.
    alignas(8) BYTE buffer[4096];
    count = 10;
    dir = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("C:\\OS2\\BOOK\\*", &dir, FILE_DIRECTORY, buffer, sizeof buffer, &count,
                           FIL_STANDARD),
              0u);
    EXPECT_EQ(count, 4u);
    names.clear();
    for (auto* entry = reinterpret_cast<FILEFINDBUF3*>(buffer);;
         entry = reinterpret_cast<FILEFINDBUF3*>(reinterpret_cast<BYTE*>(entry) +
                                                 entry->oNextEntryOffset)) {
        names.insert(std::string(entry->achName, entry->cchName));
        if (!entry->oNextEntryOffset)
            break;
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_TRUE(names.count("sub.txt"));
}

} // namespace
