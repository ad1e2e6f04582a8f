// Painting: update regions gathered into one paint, the paint space clipped to them, spaces
// that leave out children, and what reaches the display.
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;
using pmtest::Filtered;
using pmtest::Log;

// Paints in red through different presentation spaces and counts the red pixels, which shows
// exactly where each space let drawing through. The recorder paints itself white on WM_PAINT, so a
// test that counts red must do so before it pumps the queue again.
constexpr uint32_t kRed = 0xFF0000;

class PaintTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
        // With WS_CLIPCHILDREN, drawing in top skips the child, a square of 20 by 20 or 400 pixels
        // at 10,10.
        top =
            WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE | WS_CLIPCHILDREN,
                            0, 0, 100, 60, 0, HWND_TOP, 1, nullptr, nullptr);
        child = WinCreateWindow(top, pmtest::kRecorderClass, "", WS_VISIBLE, 10, 10, 20, 20, top,
                                HWND_TOP, 2, nullptr, nullptr);
        ASSERT_TRUE(PumpUntilIdle());
        Log().clear();
    }
    void FillRed(HPS hps, const RECTL& r) {
        // Switches the space to RGB colours; without this the value of kRed would be taken as a
        // colour index. The mode belongs to the space, so it is set for each one.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &r, static_cast<LONG>(kRed));
    }
    HWND top = 0, child = 0;
};

TEST_F(PaintTest, BeginPaintReportsTheUpdateAndClipsToIt) {
    RECTL a{40, 5, 50, 15}, b{60, 30, 70, 40};
    WinInvalidateRect(top, &a, FALSE);
    WinInvalidateRect(top, &b, FALSE);
    RECTL bound;
    // Called directly, with no WM_PAINT dispatched, so the test and not the recorder consumes the
    // update region.
    HPS hps = WinBeginPaint(top, 0, &bound);
    ASSERT_NE(hps, 0u);
    // The bound encloses both rectangles and holds 30 by 35, or 1050 pixels. The region itself is
    // two squares of 100 pixels, hence the 200 red ones expected below.
    EXPECT_EQ(bound.xLeft, 40);
    EXPECT_EQ(bound.yBottom, 5);
    EXPECT_EQ(bound.xRight, 70);
    EXPECT_EQ(bound.yTop, 40);
    RECTL whole{0, 0, 100, 60};
    FillRed(hps, whole);
    WinEndPaint(hps);
    EXPECT_FALSE(WinQueryUpdateRect(top, nullptr));
    // Only the two invalid rectangles took the colour, not the space between them.
    EXPECT_EQ(CountPixels(top, kRed), 200);
    EXPECT_EQ(WindowPixel(top, 45, 10), kRed);
    EXPECT_NE(WindowPixel(top, 55, 20), kRed);
}

TEST_F(PaintTest, GetPsLeavesOutChildrenOfAClippingParent) {
    HPS hps = WinGetPS(top);
    RECTL whole{0, 0, 100, 60};
    FillRed(hps, whole);
    WinReleasePS(hps);
    EXPECT_EQ(CountPixels(top, kRed), 100 * 60 - 20 * 20);
    EXPECT_EQ(CountPixels(child, kRed), 0);
    EXPECT_TRUE(Filtered({WM_PAINT}).empty()); // a plain space validates nothing
}

TEST_F(PaintTest, ChildSpaceIsClippedToTheChild) {
    HPS hps = WinGetPS(child);
    // The rectangle is 60 by 60 and sticks out on all four sides; only the child's own 20 by 20
    // may turn red.
    RECTL beyond{-10, -10, 50, 50};
    FillRed(hps, beyond);
    WinReleasePS(hps);
    EXPECT_EQ(CountPixels(child, kRed), 400);
    EXPECT_EQ(CountPixels(top, kRed), 400); // the child's pixels are in the parent's rectangle
}

TEST_F(PaintTest, InvalidatingWithChildrenReachesThem) {
    RECTL r{0, 0, 100, 60};
    WinInvalidateRect(top, &r, FALSE);
    ASSERT_TRUE(PumpUntilIdle());
    // The child lies inside the rectangle but gets no paint, since FALSE leaves children out.
    EXPECT_EQ(Filtered({WM_PAINT}), (std::vector<std::pair<HWND, ULONG>>{{top, WM_PAINT}}));
    Log().clear();
    WinInvalidateRect(top, &r, TRUE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(Filtered({WM_PAINT}),
              (std::vector<std::pair<HWND, ULONG>>{{top, WM_PAINT}, {child, WM_PAINT}}));
}

TEST_F(PaintTest, DrawingReachesTheDisplayWhenTheLoopIsIdle) {
    HPS hps = WinGetPS(top);
    RECTL r{80, 40, 90, 50};
    FillRed(hps, r);
    WinReleasePS(hps);
    // The pump is needed because drawing is handed to the display when the queue runs idle. Since
    // top sits at the desktop's origin, 85,45 is the same point in both.
    ASSERT_TRUE(PumpUntilIdle());
    auto* d = Headless();
    EXPECT_EQ(d->Compose().At(85, 45), kRed);
}

TEST_F(PaintTest, ValidateRectRemovesPartOfTheUpdate) {
    WinInvalidateRect(top, nullptr, FALSE);
    RECTL left{0, 0, 50, 60};
    ASSERT_TRUE(WinValidateRect(top, &left, FALSE));
    RECTL u;
    ASSERT_TRUE(WinQueryUpdateRect(top, &u));
    // Of the full width 0 to 100, validating 0 to 50 leaves 50 to 100.
    EXPECT_EQ(u.xLeft, 50);
    EXPECT_EQ(u.xRight, 100);
}

} // namespace
