// What the layer keeps between calls (translated names, CONFIG.SYS, its own settings) is
// dropped as soon as what it came from changes, also when the change keeps the size or the
// time stamp, and when a folder on the way is renamed.
#include <fstream>

#include "system_fixture.h"

namespace fs = std::filesystem;
using os2::dos::ToHostPath;

namespace {

class DosCaches : public os2::testing::SystemTest {
  protected:
    void SetUp() override { os2::dos::SystemRoot(); }

    // Old enough to be kept: a freshly changed entry is checked at every use anyway.
    static void Settle(const fs::path& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(DosCaches, TranslatedNamesFollowTheirFolder) {
    fs::path help = system.Path() / "C" / "OS2" / "HELP";
    Settle(help);
    auto missing = ToHostPath("C:\\OS2\\HELP\\Panel.hlp");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exists);

    WriteFile(help / "PANEL.HLP", "x");
    auto created = ToHostPath("C:\\OS2\\HELP\\Panel.hlp");
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->exists);
    EXPECT_EQ(created->path, help / "PANEL.HLP");

    Settle(help);
    ASSERT_TRUE(ToHostPath("C:\\OS2\\HELP\\Panel.hlp")->exists);
    fs::remove(help / "PANEL.HLP");
    auto removed = ToHostPath("C:\\OS2\\HELP\\Panel.hlp");
    ASSERT_TRUE(removed);
    EXPECT_FALSE(removed->exists);
    EXPECT_EQ(removed->path, help / "Panel.hlp");
}

TEST_F(DosCaches, ARenamedFolderOnTheWayDropsTheTranslation) {
    fs::path os2 = system.Path() / "C" / "OS2";
    WriteFile(os2 / "BOOK" / "x.inf", "x");
    Settle(os2 / "BOOK");
    Settle(os2);
    ASSERT_EQ(ToHostPath("C:\\OS2\\BOOK\\X.INF")->path, os2 / "BOOK" / "x.inf");

    fs::rename(os2 / "BOOK", os2 / "OLDBOOK");
    fs::create_directory(os2 / "book");
    WriteFile(os2 / "book" / "X.inf", "x");
    auto moved = ToHostPath("C:\\OS2\\BOOK\\X.INF");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->exists);
    EXPECT_EQ(moved->path, os2 / "book" / "X.inf");
}

TEST_F(DosCaches, ConfigSysAndLayerSettingsAreReadAgainWhenTheyChange) {
    fs::path config = system.Path() / "C" / "CONFIG.SYS";
    WriteFile(config, "SWAPPATH=C:\\OS2\\SYSTEM 2048\r\n");
    Settle(config);
    EXPECT_EQ(os2::dos::SwapFileName(), "C:\\OS2\\SYSTEM\\swapper.dat");
    // The same size and, put back, the same modification time: the change time still moves.
    auto stamp = fs::last_write_time(config);
    WriteFile(config, "SWAPPATH=C:\\OS2\\SYSTEX 2048\r\n");
    fs::last_write_time(config, stamp);
    EXPECT_EQ(os2::dos::SwapFileName(), "C:\\OS2\\SYSTEX\\swapper.dat");
    fs::remove(config);
    EXPECT_EQ(os2::dos::SwapFileName(), "");

    fs::path settings = system.Path() / "layer.cfg";
    WriteFile(settings, "Version=20.30\n");
    Settle(settings);
    EXPECT_EQ(os2::dos::Version().minor, 30u);
    stamp = fs::last_write_time(settings);
    WriteFile(settings, "Version=20.45\n");
    fs::last_write_time(settings, stamp);
    EXPECT_EQ(os2::dos::Version().minor, 45u);
}

} // namespace
