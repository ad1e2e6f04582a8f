// The layer's entries in a system follow the programs that run now: a LIBPATH entry or a
// system program's link that points to a place gone (the build that made the system) is
// brought up to date at the next start; what the user wrote stays.
#include <fstream>
#include <sstream>

#include "system_fixture.h"

namespace fs = std::filesystem;
using os2::dos::ToOs2Name;

namespace {

class LayerEntries : public os2::testing::SystemTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(os2::dos::LayerLibFolder().empty()) << "tests run in a build tree";
        lib = ToOs2Name(os2::dos::LayerLibFolder());
        config = system.Host("C:\\CONFIG.SYS");
        gone = ToOs2Name(system.Path() / "old-build" / "lib");
    }
    // The next start of a program on this system.
    void Restart() {
        os2::dos::ResetCachedState();
        os2::dos::SystemRoot();
    }
    void WriteConfig(const std::string& text) { std::ofstream(config, std::ios::trunc) << text; }
    std::string ReadConfig() {
        std::stringstream text;
        text << std::ifstream(config).rdbuf();
        return text.str();
    }
    std::string lib, gone;
    fs::path config;
};

TEST_F(LayerEntries, ANewSystemNamesTheSocketsModuleFolderAndRemembersIt) {
    EXPECT_EQ(os2::dos::ConfigPathList("LIBPATH").back(), lib);
    EXPECT_EQ(os2::dos::LayerSetting("LibPathEntry"), lib);
}

TEST_F(LayerEntries, AnEntryWhoseFolderIsGoneFollowsThisStart) {
    const std::string userGone = "D:\\MINE";
    struct Case {
        const char* what;
        std::string recorded;
        std::string before;
        std::string after;
    } cases[] = {
        {"the layer's entry is gone", gone,
         "SWAPPATH=C:\\OS2\\SYSTEM 2048 4096\r\nLIBPATH=.;" + userGone + ";" + gone +
             "\r\nSET X=1\r\n",
         "SWAPPATH=C:\\OS2\\SYSTEM 2048 4096\r\nLIBPATH=.;" + userGone + ";" + lib +
             "\r\nSET X=1\r\n"},
        {"only the statement that counts", gone,
         "LIBPATH=" + gone + "\r\nlibpath = .;" + gone + "\r\n",
         "LIBPATH=" + gone + "\r\nlibpath = .;" + lib + "\r\n"},
        {"the user took it out", gone, "LIBPATH=.;C:\\OS2\\DLL\r\n", "LIBPATH=.;C:\\OS2\\DLL\r\n"},
        {"still there", ToOs2Name(system.Path()), "LIBPATH=.;" + ToOs2Name(system.Path()) + "\r\n",
         "LIBPATH=.;" + ToOs2Name(system.Path()) + "\r\n"},
        {"nothing recorded", "", "LIBPATH=.;" + gone + "\r\n", "LIBPATH=.;" + gone + "\r\n"},
    };
    for (const Case& c : cases) {
        os2::dos::SetLayerSetting("LibPathEntry", c.recorded);
        WriteConfig(c.before);
        Restart();
        EXPECT_EQ(ReadConfig(), c.after) << c.what;
        bool moved = c.before != c.after;
        EXPECT_EQ(os2::dos::LayerSetting("LibPathEntry"), moved ? lib : c.recorded) << c.what;
    }
}

// The repair writes CONFIG.SYS as the user keeps it: a read-only one stays as it is, one that
// is a link stays a link and its target gets the change, with the permissions it had.
TEST_F(LayerEntries, TheRepairKeepsConfigSysPermissionsAndLinks) {
    const std::string before = "LIBPATH=.;" + gone + "\r\n";
    os2::dos::SetLayerSetting("LibPathEntry", gone);
    WriteConfig(before);
    fs::permissions(config, fs::perms(0444));
    ::testing::internal::CaptureStderr();
    Restart();
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadConfig(), before);
    EXPECT_EQ(fs::status(config).permissions(), fs::perms(0444));
    EXPECT_NE(said.find(config.string() + " is read-only: its LIBPATH still names " + gone),
              std::string::npos)
        << said;

    fs::path real = system.Scratch() / "CONFIG.SYS";
    std::ofstream(real) << before;
    fs::permissions(real, fs::perms(0600));
    fs::remove(config);
    fs::create_symlink(real, config);
    Restart();
    EXPECT_TRUE(fs::is_symlink(config));
    EXPECT_EQ(ReadConfig(), "LIBPATH=.;" + lib + "\r\n");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0600));
}

// A CONFIG.SYS that a full disk left empty, or none at all, is made anew at the next start,
// which says so: without it there is no LIBPATH and no swap file.
TEST_F(LayerEntries, AnEmptyOrMissingConfigSysIsMadeAnew) {
    for (bool empty : {true, false}) {
        fs::remove(config);
        if (empty)
            WriteConfig("");
        ::testing::internal::CaptureStderr();
        Restart();
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(os2::dos::ConfigPathList("LIBPATH").back(), lib) << empty;
        EXPECT_EQ(os2::dos::SwapFileName(), "C:\\OS2\\SYSTEM\\swapper.dat") << empty;
        EXPECT_NE(said.find(config.string() + (empty ? " was empty" : " was missing") +
                            " and has been made anew."),
                  std::string::npos)
            << said;
    }
}

TEST_F(LayerEntries, SystemProgramLinksPointingNowhereAreMadeAnew) {
    fs::path os2 = system.Host("C:\\OS2");
    fs::path bin = os2::dos::LayerBinFolder();
    fs::remove(os2 / "cmd.exe");
    fs::create_symlink(system.Path() / "old-build" / "bin" / "cmd.exe", os2 / "cmd.exe");
    fs::remove(os2 / "attrib.exe");
    fs::remove(os2 / "view.exe");
    std::ofstream(os2 / "view.exe") << "the user's own viewer";
    Restart();
    EXPECT_EQ(fs::read_symlink(os2 / "cmd.exe"), bin / "cmd.exe");
    EXPECT_EQ(fs::read_symlink(os2 / "attrib.exe"), bin / "attrib.exe");
    EXPECT_FALSE(fs::is_symlink(os2 / "view.exe"));

    // A link to a program that exists is the user's choice, or another tree's: it stays.
    fs::remove(os2 / "cmd.exe");
    fs::create_symlink(bin / "attrib.exe", os2 / "cmd.exe");
    Restart();
    EXPECT_EQ(fs::read_symlink(os2 / "cmd.exe"), bin / "attrib.exe");
}

} // namespace
