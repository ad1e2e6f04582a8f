// PNG files keep every pel and come out the right way up.
#include "testing/pixels/pixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using os2::display::Surface;

namespace {

// Checks PNG files by a round trip, by a second reader, by failing paths and through a composed
// headless desktop. Each test works in a directory named after the process and the test, so
// parallel runs do not meet, and removes it as its last step. A failed ASSERT returns before that
// step and leaves the files to look at.
std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("pixels-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(Png, RoundTripKeepsEveryPelAndOrientation) {
    Surface s;
    s.Resize(7, 5, 0);
    // Red follows x and green follows y, so swapped channels, mirrored rows or mixed-up columns
    // all show. The largest values, at (6, 4), are 222, 204 and 130, so no channel spills into its
    // neighbour.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            s.Row(y)[x] = static_cast<uint32_t>((x * 37) << 16 | (y * 51) << 8 | (x + y) * 13);
    auto dir = TempDir();
    std::string error;
    ASSERT_TRUE(os2::testing::SavePng(s, dir / "a.png", error)) << error;
    Surface back;
    ASSERT_TRUE(os2::testing::LoadPng(dir / "a.png", back, error)) << error;
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, s.pixels);

    // Read plainly, the file's first row is the top of the picture.
    png_image image{};
    // The round trip above would also pass if saving and loading were both upside down, so the
    // file is read again without LoadPng. This libpng interface wants the struct zeroed and its
    // version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "a.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> raw(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr));
    uint32_t topLeft = s.At(0, 4), secondPel = s.At(1, 4);
    // Byte 1 is the green of the first pel, 4 * 51 = 204 for the top row; an upside-down file
    // would give 0. Byte 5 is the blue of the second pel, (1 + 4) * 13 = 65.
    EXPECT_EQ(raw[1], (topLeft >> 8) & 0xFF);
    EXPECT_EQ(raw[5], secondPel & 0xFF);
    std::filesystem::remove_all(dir);
}

TEST(Png, ErrorsAreReported) {
    auto dir = TempDir();
    std::string error;
    Surface s;
    EXPECT_FALSE(os2::testing::SavePng(s, dir / "empty.png", error));
    s.Resize(2, 2, 0);
    // The directory "missing" is never created, so fopen fails and the message has to carry the
    // path.
    EXPECT_FALSE(os2::testing::SavePng(s, dir / "missing" / "x.png", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    std::ofstream(dir / "junk.png") << "not a picture";
    // This file opens, so the failure comes from libpng through the jump point; the next one
    // already fails in fopen.
    EXPECT_FALSE(os2::testing::LoadPng(dir / "junk.png", s, error));
    EXPECT_FALSE(os2::testing::LoadPng(dir / "none.png", s, error));
    std::filesystem::remove_all(dir);
}

TEST(Png, DesktopPictureOfTheHeadlessDriver) {
    os2::display::HeadlessDriver driver(40, 30);
    driver.SetDesktopColour(0x000000);
    // Ten pels square at x 0 and y 20 on a screen 30 high, so it fills rows 20 to 29, the top-left
    // corner. (5, 25) lies inside it and (5, 5) on the bare desktop.
    auto id = driver.CreateTopLevel(
        {{0, 20, 10, 10}, "top-left", "test", os2::display::TaskList::Hidden});
    driver.SetVisible(id, true);
    Surface store;
    store.Resize(10, 10, 0xFF8800);
    driver.Present(id, store, {{0, 0, 10, 10}});
    EXPECT_EQ(os2::testing::DesktopPel(driver, 5, 25), 0xFF8800u);
    EXPECT_EQ(os2::testing::DesktopPel(driver, 5, 5), 0u);
    EXPECT_EQ(os2::testing::WindowPixels(driver, id).At(9, 9), 0xFF8800u);

    auto dir = TempDir();
    std::string error;
    ASSERT_TRUE(os2::testing::SaveDesktopPng(driver, dir / "desk.png", error)) << error;
    Surface back;
    ASSERT_TRUE(os2::testing::LoadPng(dir / "desk.png", back, error)) << error;
    EXPECT_EQ(back.At(5, 25), 0xFF8800u); // PM's top-left stays the picture's top-left
    EXPECT_EQ(back.At(5, 5), 0u);
    std::filesystem::remove_all(dir);
}
