// os2shot on a private X server: the PNG shows the screen the right way up, with a window of
// the X11 display where PM placed it.
#include <gtest/gtest.h>

#include "display/driver.h"
#include "display/tests/xserver.h"
#include "testing/pixels/pixels.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace os2::display;

TEST(Os2Shot, SavesTheScreenAsPng) {
    if (!xtest::HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    xtest::XServer server("200x100x24");
    ASSERT_TRUE(server.Running());
    std::string error;
    auto driver = CreateX11Driver(error);
    ASSERT_TRUE(driver) << error;

    // A 20 x 10 window at PM (30, 80), near the top of the screen. Its top row is red.
    WindowId id = driver->CreateTopLevel({{30, 80, 20, 10}, "Shot", "tavtest", TaskList::Hidden});
    driver->SetVisible(id, true);
    Surface store;
    store.Resize(20, 10, 0x00FF00);
    for (int x = 0; x < 20; ++x)
        store.Row(9)[x] = 0xFF0000;
    driver->Present(id, store, {{0, 0, 20, 10}});
    Event e;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end)
        driver->WaitEvent(e, 10);

    auto file =
        std::filesystem::temp_directory_path() / ("os2shot-" + std::to_string(getpid()) + ".png");
    std::string command =
        std::string(std::getenv("TAV_BUILD_DIR")) + "/bin/os2shot " + file.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    Surface shot;
    ASSERT_TRUE(os2::testing::LoadPng(file, shot, error)) << error;
    std::filesystem::remove(file);
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 100);
    EXPECT_EQ(shot.At(35, 89), 0xFF0000u);
    EXPECT_NE(shot.At(35, 90), 0xFF0000u);
    EXPECT_EQ(shot.At(35, 85), 0x00FF00u);
    EXPECT_EQ(shot.At(35, 80), 0x00FF00u);
    EXPECT_NE(shot.At(35, 79), 0x00FF00u);
    EXPECT_NE(shot.At(29, 85), 0x00FF00u);
}

TEST(Os2Shot, FailsWithoutADisplay) {
    std::string command = "DISPLAY=:989 " + std::string(std::getenv("TAV_BUILD_DIR")) +
                          "/bin/os2shot /tmp/never.png 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}
