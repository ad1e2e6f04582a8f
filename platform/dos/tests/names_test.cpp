// OS/2 names against host paths: case, drives, `..` at the root, and the way back.
#include <fstream>

#include "system_fixture.h"

namespace fs = std::filesystem;
using os2::dos::ToHostPath;

namespace {

class DosNames : public os2::testing::SystemTest {
  protected:
    void SetUp() override { os2::dos::SystemRoot(); }
};

TEST_F(DosNames, FindsEntriesWhateverTheirCase) {
    fs::path book = system.Path() / "C" / "OS2" / "BOOK";
    std::ofstream(book / "x") << "x";
    auto host = ToHostPath("C:\\OS2\\book\\x");
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->exists);
    EXPECT_EQ(host->path, book / "x");
    EXPECT_EQ(os2::dos::FullName("c:/os2/BoOk/X"), "C:\\OS2\\BOOK\\x");
}

TEST_F(DosNames, NewNamesKeepTheirCaseInsideExistingFolders) {
    auto host = ToHostPath("C:\\os2\\help\\NewFile.Hlp");
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->exists);
    EXPECT_TRUE(host->parentExists);
    EXPECT_EQ(host->path, system.Path() / "C" / "OS2" / "HELP" / "NewFile.Hlp");

    auto deeper = ToHostPath("C:\\NoSuchDir\\file");
    ASSERT_TRUE(deeper);
    EXPECT_FALSE(deeper->exists);
    EXPECT_FALSE(deeper->parentExists);
}

TEST_F(DosNames, DotDotStopsAtTheDrivesRoot) {
    struct Case {
        const char* name;
        fs::path expected; // below the C drive's folder
    } cases[] = {
        {"C:\\..", ""},
        {"C:\\..\\..\\..\\CONFIG.SYS", "CONFIG.SYS"},
        {"C:\\OS2\\..\\..\\..\\etc\\passwd", "etc/passwd"},
        {"C:\\OS2\\.\\BOOK\\..\\HELP", "OS2/HELP"},
        {"C:/../OS2/../../OS2", "OS2"},
    };
    fs::path drive = system.Path() / "C";
    for (const auto& c : cases) {
        auto host = ToHostPath(c.name);
        ASSERT_TRUE(host) << c.name;
        EXPECT_EQ(host->path, c.expected.empty() ? drive : drive / c.expected) << c.name;
    }
}

TEST_F(DosNames, ZIsTheHostsRootAndHostPathsGetNamesBack) {
    auto host = ToHostPath("Z:\\proc\\SELF");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->path, fs::path("/proc/self"));
    EXPECT_EQ(os2::dos::ToOs2Name("/usr/share"), "Z:\\usr\\share");
    EXPECT_EQ(os2::dos::ToOs2Name(system.Path() / "C" / "OS2"), "C:\\OS2");
    EXPECT_EQ(os2::dos::ToOs2Name(system.Path() / "C"), "C:\\");
}

TEST_F(DosNames, RelativeNamesStartAtTheCurrentDirectory) {
    fs::path previous = fs::current_path();
    fs::current_path(system.Path() / "C" / "OS2");
    EXPECT_EQ(os2::dos::CurrentDirectory(), "C:\\OS2");
    auto host = ToHostPath("book\\..\\SYSTEM");
    fs::current_path(previous);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->path, system.Path() / "C" / "OS2" / "SYSTEM");
}

TEST_F(DosNames, RejectsWhatCannotBeAName) {
    struct Case {
        std::string name;
        APIRET error;
    } cases[] = {
        {"", ERROR_PATH_NOT_FOUND},
        {"C:\\a|b", ERROR_INVALID_NAME},
        {std::string("C:\\a\0b", 6), ERROR_INVALID_NAME},
        {"1:\\x", ERROR_INVALID_DRIVE},
        {"Q:\\x", ERROR_INVALID_DRIVE},
    };
    for (const auto& c : cases) {
        APIRET error = NO_ERROR;
        EXPECT_FALSE(ToHostPath(c.name, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST_F(DosNames, NewSystemHasItsTree) {
    fs::path c = system.Path() / "C";
    for (const char* folder : {"OS2/BOOK", "OS2/HELP", "OS2/SYSTEM", "OS2/DLL"})
        EXPECT_TRUE(fs::is_directory(ToHostPath(std::string("C:\\") + folder)->path)) << folder;
    EXPECT_TRUE(fs::is_regular_file(c / "CONFIG.SYS"));
    EXPECT_TRUE(fs::is_regular_file(system.Path() / "profile" / "user.prf"));
}

} // namespace
