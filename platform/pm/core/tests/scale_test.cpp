// The window manager on a display of scale 2: geometry, update regions and scrolling stay in
// window pels, while the stores and what reaches the display hold twice as many pels each way.
#include "pm/core/hooks.h"
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

class ScaleTest : public PmTest {
  protected:
    void SetUp() override {
        scale = 2;
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
        top = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE, 10, 20, 40, 30,
                              0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(top, 0u);
        ASSERT_TRUE(PumpUntilIdle());
        hps = WinGetPS(top);
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    }
    void TearDown() override {
        WinReleasePS(hps);
        PmTest::TearDown();
    }
    void Fill(const RECTL& r, uint32_t rgb) { WinFillRect(hps, &r, static_cast<LONG>(rgb)); }
    HWND top = 0;
    HPS hps = 0;
};

} // namespace

TEST_F(ScaleTest, StoresAndTheDisplayHoldDevicePels) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    int ox = -1, oy = -1;
    const os2::display::Surface* store = os2::pm::WindowStore(top, ox, oy);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->width, 80);
    EXPECT_EQ(store->height, 60);

    Fill({5, 5, 6, 6}, kRed); // one window pel
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(CountPixels(top, kRed), 1);
    os2::display::Surface desktop = Headless()->Compose();
    ASSERT_EQ(desktop.width, 2048);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) // the block of window pel (5, 5) at desktop (15, 25)
            EXPECT_EQ(desktop.At(28 + x, 48 + y) == kRed, x >= 2 && y >= 2) << x << "," << y;

    // A larger window gets a larger store, its old pels kept where they were.
    WinSetWindowPos(top, 0, 0, 0, 50, 40, SWP_SIZE);
    store = os2::pm::WindowStore(top, ox, oy);
    EXPECT_EQ(store->width, 100);
    EXPECT_EQ(store->height, 80);
}

TEST_F(ScaleTest, ScrollingMovesWholeBlocksAndReportsWindowPels) {
    Fill({0, 0, 40, 30}, kBlue);
    Fill({20, 0, 21, 30}, kRed); // one red column
    HRGN rgn = GpiCreateRegion(hps, 0, nullptr);
    RECTL update{};
    RECTL strip{0, 0, 40, 30};
    WinScrollWindow(top, -1, 0, &strip, nullptr, rgn, &update, 0);
    EXPECT_EQ(update.xLeft, 39);
    EXPECT_EQ(update.xRight, 40);
    EXPECT_EQ(update.yBottom, 0);
    EXPECT_EQ(update.yTop, 30);
    for (int x = 36; x < 42; ++x)
        EXPECT_EQ(WindowDevicePixel(top, x, 7) == kRed, x == 38 || x == 39) << x;
    GpiDestroyRegion(hps, rgn);
}
