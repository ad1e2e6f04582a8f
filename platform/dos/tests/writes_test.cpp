// How the system writes its files: whatever the umask, nothing it makes may be changed by
// other users; a write that fails leaves the old file; a symbolic link is written through; a
// FIFO in a file's place never stalls a reader.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "hostfile.h"
#include "os2.h"
#include "system_fixture.h"

namespace fs = std::filesystem;

namespace {

mode_t Mode(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string ReadAll(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class Writes : public os2::testing::SystemTest {};

class OpenUmask {
  public:
    OpenUmask() : previous_(::umask(0)) {}
    ~OpenUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST_F(Writes, UnderAnOpenUmaskNothingMadeIsWritableByOthers) {
    OpenUmask open;
    fs::path source = system.Scratch() / "tavrelon.exe";
    std::ofstream(source) << "program";
    fs::permissions(source, fs::perms::all);
    std::string sourceName = os2::dos::ToOs2Name(source);

    os2::dos::SystemRoot();
    os2::dos::SetLayerSetting("Version", "20.40");
    ASSERT_EQ(DosCreateDir("C:\\TAVRELON", nullptr), NO_ERROR);
    ASSERT_EQ(DosCopy(sourceName.c_str(), "C:\\TAVRELON\\tavrelon.exe", DCPY_EXISTING), NO_ERROR);
    FILE* stream = DosOpenStream("C:\\tavinst.cmd", "w");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);

    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(system.Path())) {
        if (entry.is_symlink())
            continue;
        ++seen;
        EXPECT_EQ(Mode(entry.path()) & 022, 0u)
            << entry.path() << " is " << std::oct << Mode(entry.path());
    }
    EXPECT_GT(seen, 10);
    EXPECT_EQ(Mode(system.Host("C:\\TAVRELON\\tavrelon.exe")), 0755u) << "a program";
    EXPECT_EQ(Mode(system.Host("C:\\TAVRELON")), 0755u) << "a folder";
    EXPECT_EQ(Mode(system.Host("C:\\CONFIG.SYS")), 0644u) << "a file";
    EXPECT_EQ(Mode(system.Path() / "profile" / "user.prf"), 0600u) << "the profile";
}

TEST_F(Writes, ANarrowUmaskNarrowsWhatIsMade) {
    mode_t previous = ::umask(077);
    fs::path file = system.Scratch() / "new";
    bool written = os2::dos::ReplaceHostFile(file.string(), "x", 0755);
    bool made = os2::dos::MakeHostFolders((system.Scratch() / "a" / "b").string());
    ::umask(previous);
    ASSERT_TRUE(written && made);
    EXPECT_EQ(Mode(file), 0700u);
    EXPECT_EQ(Mode(system.Scratch() / "a" / "b"), 0700u);
}

// A disk that fills up meets the write half way: the file stays as it was, and nothing half
// written or temporary is left beside it.
TEST_F(Writes, AWriteThatFailsLeavesTheOldFile) {
    fs::path file = system.Scratch() / "layer.cfg";
    ASSERT_TRUE(os2::dos::ReplaceHostFile(file.string(), "BootDrive=C\n"));
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit limit {
    }, saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool written = os2::dos::ReplaceHostFile(file.string(), "BootDrive=E\nVersion=20.30\n");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(file), "BootDrive=C\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(system.Scratch()), fs::directory_iterator()), 1);
}

TEST_F(Writes, ALinkIsWrittenThroughAndTheFileKeepsItsMode) {
    fs::path real = system.Scratch() / "real";
    fs::create_directory(real);
    std::ofstream(real / "CONFIG.SYS") << "old";
    fs::permissions(real / "CONFIG.SYS", fs::perms::owner_read | fs::perms::owner_write);
    fs::path link = system.Scratch() / "CONFIG.SYS";
    fs::create_symlink(fs::path("real") / "CONFIG.SYS", link);
    ASSERT_TRUE(os2::dos::ReplaceHostFile(link.string(), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real / "CONFIG.SYS"), "new");
    EXPECT_EQ(Mode(real / "CONFIG.SYS"), 0600u);

    // The system's copy does the same (the boot step copies the backup over CONFIG.SYS).
    std::ofstream(system.Scratch() / "config.crv") << "restored";
    std::string from = os2::dos::ToOs2Name(system.Scratch() / "config.crv");
    std::string to = os2::dos::ToOs2Name(link);
    ASSERT_EQ(DosCopy(from.c_str(), to.c_str(), DCPY_EXISTING), NO_ERROR);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(real / "CONFIG.SYS"), "restored");
}

TEST_F(Writes, AFifoIsNeitherReadNorWaitedFor) {
    fs::path fifo = system.Scratch() / "user.prf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(os2::dos::ReadHostFile(fifo.string()));
    EXPECT_FALSE(os2::dos::ReplaceHostFile(fifo.string(), "x"));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
