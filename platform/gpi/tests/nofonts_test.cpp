// Without any font on the host, text still lays out with the system font's box and shows as
// boxes: nothing crashes and dialog units stay 2 x 2 pels. Its own program, so that the empty
// font configuration is in place before the first font is looked up.
#include "fixture.h"
#include "gpi/fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A font configuration without any font directory, in place before main() runs.
struct EmptyFontConfig {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("nofonts-" + std::to_string(::getpid()) + ".conf");
    EmptyFontConfig() {
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~EmptyFontConfig() { std::filesystem::remove(file); }
} kEmptyFontConfig;

} // namespace

TEST(NoFonts, TextFallsBackToBoxesOfTheSystemFontSize) {
    ASSERT_TRUE(std::filesystem::exists(kEmptyFontConfig.file));
    auto m = os2::gpi::QueryFontMetrics("");
    EXPECT_EQ(m.averageWidth, 8);
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(os2::gpi::TextWidth("", "abc"), 24);
    {
        std::lock_guard guard(os2::gpi::FontLock());
        EXPECT_EQ(os2::gpi::FontFor("").renderedFamily, "");
    }
    EXPECT_GT(os2::gpi::QueryFontMetrics("36.Tms Rmn").height, 40);

    PsFixture f(100, 30);
    RECTL r{0, 0, 100, 30};
    EXPECT_EQ(WinDrawText(f.hps, -1, "ab cd", &r, CLR_NEUTRAL, 0, DT_WORDBREAK), 5);
    RECTL ink = f.InkBox();
    EXPECT_GT(ink.xRight - ink.xLeft, 30); // boxes for the four letters
    EXPECT_LE(ink.xRight, 40);
    POINTL box[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(f.hps, 2, "ab", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_CONCAT].x, 16);
}
