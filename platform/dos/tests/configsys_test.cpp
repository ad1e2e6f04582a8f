// CONFIG.SYS as the system reads it, also when it is odd: long lines, no final line break,
// NUL bytes, no SWAPPATH.
#include <atomic>
#include <fstream>
#include <thread>

#include "system_fixture.h"

namespace fs = std::filesystem;
using os2::dos::ConfigPathList;
using os2::dos::SwapFileName;

namespace {

template <size_t N> std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

class DosConfigSys : public os2::testing::SystemTest {
  protected:
    void Write(const std::string& text) {
        std::ofstream(os2::dos::SystemRoot() / "C" / "CONFIG.SYS",
                      std::ios::binary | std::ios::trunc)
            << text;
    }
};

TEST_F(DosConfigSys, DefaultOneNamesTheSystemsFolders) {
    EXPECT_EQ(SwapFileName(), "C:\\OS2\\SYSTEM\\swapper.dat");
    auto libpath = ConfigPathList("LIBPATH");
    ASSERT_FALSE(libpath.empty());
    EXPECT_EQ(libpath.back(), os2::dos::ToOs2Name(os2::dos::LayerLibFolder()));
    EXPECT_EQ(ConfigPathList("HELP"), std::vector<std::string>{"C:\\OS2\\HELP"});
    EXPECT_EQ(ConfigPathList("bookshelf"), std::vector<std::string>{"C:\\OS2\\BOOK"});
    EXPECT_EQ(ConfigPathList("PATH"), (std::vector<std::string>{"C:\\OS2", "C:\\OS2\\SYSTEM"}));
}

// PATH is taken with or without SET, the last statement of either spelling winning; other
// variables need their SET.
TEST_F(DosConfigSys, PathComesWithOrWithoutSet) {
    struct Case {
        const char* text;
        std::vector<std::string> path;
    } cases[] = {
        {"PATH=C:\\OS2;C:\\OS2\\SYSTEM\r\n", {"C:\\OS2", "C:\\OS2\\SYSTEM"}},
        {"  path = C:\\A\r\n", {"C:\\A"}},
        {"SET PATH=C:\\A\r\nPATH=C:\\B\r\n", {"C:\\B"}},
        {"PATH=C:\\B\r\nSET  PATH=C:\\A\r\n", {"C:\\A"}},
        {"PATHS=C:\\X\r\nREM PATH=C:\\Y\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.text);
        EXPECT_EQ(ConfigPathList("PATH"), c.path);
    }
    Write("HELP=C:\\OS2\\HELP\r\n");
    EXPECT_TRUE(ConfigPathList("HELP").empty());
}

TEST_F(DosConfigSys, OddFilesAreReadWithoutHarm) {
    std::string longLine(1 << 20, 'x');
    struct Case {
        std::string text;
        std::string swap;
        std::vector<std::string> help;
    } cases[] = {
        {"REM " + longLine + "\r\nSWAPPATH=D:\\ 2048\r\nSET HELP=A;;B",
         "D:\\swapper.dat",
         {"A", "B"}},
        {"SWAPPATH=C:\\" + longLine + "\nSET HELP=" + longLine,
         "C:\\" + longLine + "\\swapper.dat",
         {longLine}},
        {Bytes("SET HELP=X\0Y\r\nSWAPPATH=E:\\S\0\r\n"),
         Bytes("E:\\S\0\\swapper.dat"),
         {Bytes("X\0Y")}},
        {"SET PATH=C:\\OS2\r\n", "", {}},
        {"", "", {}},
        {" SWAPPATH=C:\\X\r\nREM SWAPPATH=C:\\Y\r\n", "", {}},
        {"SWAPPATH C:\\X\r\nSWAPPATH=C:\\Y\r\n", "", {}},
        {"swappath = C:\\ 2048\r\n", "C:\\swapper.dat", {}},
    };
    for (const auto& c : cases) {
        Write(c.text);
        EXPECT_EQ(SwapFileName(), c.swap) << c.text.substr(0, 40);
        EXPECT_EQ(ConfigPathList("HELP"), c.help) << c.text.substr(0, 40);
    }
}

TEST_F(DosConfigSys, StatementsInFileOrder) {
    Write("CALL=C:\\os2\\cmd.exe /C if exist C:\\a C:\\a\r\nrem\r\ncall = second\r\n");
    EXPECT_EQ(os2::dos::ConfigStatements("CALL"),
              (std::vector<std::string>{"C:\\os2\\cmd.exe /C if exist C:\\a C:\\a", "second"}));
}

TEST_F(DosConfigSys, MissingFileGivesNothing) {
    fs::remove(os2::dos::SystemRoot() / "C" / "CONFIG.SYS");
    EXPECT_EQ(SwapFileName(), "");
    EXPECT_TRUE(ConfigPathList("LIBPATH").empty());
}

TEST_F(DosConfigSys, FirstUseFromManyThreadsSeesACompleteSystem) {
    std::atomic<int> ready{0}, complete{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            ++ready;
            while (ready < 8)
                std::this_thread::yield();
            if (!ConfigPathList("LIBPATH").empty())
                ++complete;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(complete, 8);
}

} // namespace

// A system that watches another host lives inside the local one and loads that host's module.
TEST_F(DosConfigSys, ASystemOfAnotherHostIsItsOwn) {
    fs::path local = os2::dos::SystemRoot();
    setenv("OS2_REMOTE_HOST", "router.example:1161", 1);
    os2::dos::ResetCachedState();
    fs::path remote = os2::dos::SystemRoot();
    auto libpath = ConfigPathList("LIBPATH");
    unsetenv("OS2_REMOTE_HOST");
    os2::dos::ResetCachedState();

    EXPECT_EQ(remote, local / "hosts" / "router.example=3A1161");
    EXPECT_TRUE(fs::exists(remote / "C" / "CONFIG.SYS"));
    ASSERT_FALSE(libpath.empty());
    EXPECT_EQ(libpath.front(), os2::dos::ToOs2Name(os2::dos::LayerLibFolder() / "snmp"));
    EXPECT_EQ(os2::dos::SystemRoot(), local);
}

TEST(DosHostFolder, NamesNeverShareAFolderOrLeaveIt) {
    struct Case {
        const char* host;
        const char* folder;
    } cases[] = {{"server", "server"}, {"10.0.0.1:161", "10.0.0.1=3A161"},
                 {"a_1", "a_1"},       {"..", "=2E."},
                 {"../x", "=2E.=2Fx"}, {"[::1]:161", "=5B=3A=3A1=5D=3A161"}};
    for (const Case& c : cases)
        EXPECT_EQ(os2::dos::HostFolderName(c.host), c.folder) << c.host;
}
