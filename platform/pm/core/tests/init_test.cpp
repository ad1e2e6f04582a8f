// Choosing the display: the headless one on request of the environment, and a clear failure
// when no X display can be opened.
#include "pm/core/hooks.h"
#include "pm_testing.h"

#include <cstdlib>
#include <filesystem>

namespace {

// These tests start and end the library in their own bodies instead of in the fixture, because the
// display is settled when WinInitialize runs and each test first arranges the environment or the
// headless size. Teardown drops OS2_DISPLAY and selects the headless display again, so that a
// choice made here does not carry over to the next test.
class InitTest : public ::testing::Test {
  protected:
    void SetUp() override { os2::pm::UseHeadlessDisplay(0, 0); }
    void TearDown() override {
        unsetenv("OS2_DISPLAY");
        os2::testing::UseHeadless();
    }
    os2::testing::TempSystemRoot system;
};

TEST_F(InitTest, EnvironmentChoosesTheHeadlessDisplayAndItsSize) {
    setenv("OS2_DISPLAY", "headless:640x480", 1);
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    EXPECT_NE(os2::testing::Headless(), nullptr);
    // Setup passed 0 by 0, so 640 and 480 have to come from the variable.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    WinTerminate(hab);
}

TEST_F(InitTest, NoDisplayFailsAndSaysWhy) {
    unsetenv("OS2_DISPLAY");
    const char* old = std::getenv("DISPLAY");
    // Copied because a later setenv may invalidate the pointer from getenv. Afterwards old only
    // tells whether the variable was set, so an unset DISPLAY is unset again and not left empty.
    std::string saved = old ? old : "";
    setenv("DISPLAY", ":4711", 1); // no server there
    testing::internal::CaptureStderr();
    HAB hab = WinInitialize(0);
    std::string said = testing::internal::GetCapturedStderr();
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_EQ(hab, 0u);
    EXPECT_NE(said.find("display"), std::string::npos) << said;
    if (hab)
        WinTerminate(hab);
}

TEST_F(InitTest, DesktopPictureIsSavedAsPng) {
    os2::testing::UseHeadless(320, 200);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_BORDER;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "Shot", 0, 0, 1, nullptr);
    WinSetWindowPos(frame, 0, 10, 10, 100, 50, SWP_MOVE | SWP_SIZE);
    ASSERT_TRUE(os2::testing::PumpUntilIdle());
    auto path = system.Path() / "desktop.png";
    EXPECT_TRUE(os2::testing::SaveDesktopPng(path.string()));
    // A size check only: the picture is not decoded.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace
