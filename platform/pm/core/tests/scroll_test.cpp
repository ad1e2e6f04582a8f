// Scrolling: a one-pixel scroll of the chart strip reports exactly the new column, and more
// when part of what it moves was waiting for a paint; the pixels move with it.
#include "stripwindow.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using namespace os2::testing;

constexpr LONG W = pmtest::kStripW, H = pmtest::kStripH;
using pmtest::ColumnColour;

class ScrollTest : public pmtest::StripWindowTest {
  protected:
    void SetUp() override {
        StripWindowTest::SetUp();
        rgn = GpiCreateRegion(hps, 0, nullptr);
        ASSERT_NE(rgn, 0u);
    }
    void TearDown() override {
        GpiDestroyRegion(hps, rgn);
        StripWindowTest::TearDown();
    }
    LONG ScrollStrip(RECTL& update) {
        RECTL strip{W - 120, 1, W - 1, H};
        return WinScrollWindow(hwnd, -1, 0, &strip, nullptr, rgn, &update, 0);
    }
    std::vector<RECTL> RegionRects() {
        RGNRECT ctl{1, 16, 0, RECTDIR_LFRT_BOTTOP};
        std::vector<RECTL> rects(16);
        EXPECT_TRUE(GpiQueryRegionRects(hps, rgn, nullptr, &ctl, rects.data()));
        rects.resize(ctl.crcReturned);
        return rects;
    }
    HRGN rgn = 0;
};

using RectSet = std::vector<std::array<LONG, 4>>;

bool Same(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST_F(ScrollTest, OnePixelScrollUncoversExactlyTheNewColumn) {
    RECTL update{};
    EXPECT_EQ(ScrollStrip(update), RGN_RECT);
    RECTL column{W - 2, 1, W - 1, H};
    EXPECT_TRUE(Same(update, column)) << update.xLeft << ".." << update.xRight;
    auto rects = RegionRects();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_TRUE(Same(rects[0], column));
    EXPECT_FALSE(WinQueryUpdateRect(hwnd, nullptr)); // nothing invalidated without the flag

    // The strip moved one column left, into the column left of the scrolled rectangle;
    // what lies outside the scroll (row 0, the last column) stays.
    EXPECT_EQ(WindowPixel(hwnd, W - 121, 5), ColumnColour(W - 120));
    EXPECT_EQ(WindowPixel(hwnd, W - 3, 5), ColumnColour(W - 2));
    EXPECT_EQ(WindowPixel(hwnd, W - 3, H - 1), ColumnColour(W - 2));
    EXPECT_EQ(WindowPixel(hwnd, W - 3, 0), ColumnColour(W - 3));
    EXPECT_EQ(WindowPixel(hwnd, W - 1, 5), ColumnColour(W - 1));
    EXPECT_EQ(WindowPixel(hwnd, 0, 5), ColumnColour(0));
}

TEST_F(ScrollTest, InvalidSourceMakesTheUpdateLarger) {
    RECTL stale{50, 10, 60, 20};
    ASSERT_TRUE(WinInvalidateRect(hwnd, &stale, FALSE));
    RECTL update{};
    EXPECT_EQ(ScrollStrip(update), RGN_COMPLEX);
    EXPECT_LE(update.xLeft, 49);
    EXPECT_EQ(update.xRight, W - 1);
    // The pending paint moved along with the pixels.
    RECTL pending{};
    ASSERT_TRUE(WinQueryUpdateRect(hwnd, &pending));
    EXPECT_TRUE(Same(pending, RECTL{49, 10, 59, 20}));
}

TEST_F(ScrollTest, InvalidSourceAtTheEdgeStillWidensARectangle) {
    // The last column of the strip is stale: the update is one wider rectangle.
    RECTL stale{W - 2, 1, W - 1, H};
    ASSERT_TRUE(WinInvalidateRect(hwnd, &stale, FALSE));
    RECTL update{};
    EXPECT_EQ(ScrollStrip(update), RGN_RECT);
    EXPECT_TRUE(Same(update, RECTL{W - 3, 1, W - 1, H}));
}

TEST_F(ScrollTest, NoMovementUncoversNothingAndInvalidateFlagAddsTheUpdate) {
    RECTL update{1, 1, 1, 1};
    EXPECT_EQ(WinScrollWindow(hwnd, 0, 0, nullptr, nullptr, rgn, &update, 0), RGN_NULL);
    EXPECT_TRUE(RegionRects().empty());
    EXPECT_EQ(WinScrollWindow(hwnd, 0, 3, nullptr, nullptr, 0, &update, SW_INVALIDATERGN),
              RGN_RECT);
    EXPECT_TRUE(Same(update, RECTL{0, 0, W, 3}));
    RECTL pending{};
    ASSERT_TRUE(WinQueryUpdateRect(hwnd, &pending));
    EXPECT_TRUE(Same(pending, update));
    EXPECT_EQ(WinScrollWindow(0xDEAD, 1, 0, nullptr, nullptr, 0, nullptr, 0), RGN_ERROR);
}

TEST_F(ScrollTest, ChildrenKeepTheirPixelsAndTheirPartOfTheUpdate) {
    WinSetWindowBits(hwnd, QWL_STYLE, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    // A child over the top right corner of the strip, as a read-out would sit.
    HWND child = WinCreateWindow(hwnd, pmtest::kRecorderClass, "", WS_VISIBLE, W - 10, H - 10, 10,
                                 10, hwnd, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    GpiDestroyRegion(hps, rgn);
    WinReleasePS(hps);
    hps = WinGetPS(hwnd); // a space that leaves the child out
    rgn = GpiCreateRegion(hps, 0, nullptr);
    uint32_t childPixel = WindowPixel(child, 5, 5);
    RECTL update{};
    LONG complexity = ScrollStrip(update);
    EXPECT_EQ(WindowPixel(child, 5, 5), childPixel);
    // The new column stops below the child, and the column the child's pixels would have
    // filled is reported too: two rectangles.
    EXPECT_EQ(complexity, RGN_COMPLEX);
    RectSet got;
    for (const RECTL& r : RegionRects())
        got.push_back({r.xLeft, r.yBottom, r.xRight, r.yTop});
    std::sort(got.begin(), got.end());
    RectSet expected = {{W - 11, H - 10, W - 10, H}, {W - 2, 1, W - 1, H - 10}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(WindowPixel(hwnd, W - 12, H - 5), ColumnColour(W - 11));
}

TEST_F(ScrollTest, EveryPelMovesFromWhereItWasInEveryDirection) {
    // A child narrower than the moves, in a parent that leaves it out: what moves is bands of
    // several rectangles, some of them the sources of others.
    WinSetWindowBits(hwnd, QWL_STYLE, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    const RECTL hole{60, 12, 62, 30};
    ASSERT_TRUE(WinCreateWindow(hwnd, pmtest::kRecorderClass, "", WS_VISIBLE, hole.xLeft,
                                hole.yBottom, hole.xRight - hole.xLeft, hole.yTop - hole.yBottom,
                                hwnd, HWND_TOP, 2, nullptr, nullptr));
    ASSERT_TRUE(PumpUntilIdle());
    auto movable = [&](LONG x, LONG y) {
        return x >= 0 && y >= 0 && x < W && y < H &&
               !(x >= hole.xLeft && x < hole.xRight && y >= hole.yBottom && y < hole.yTop);
    };
    const LONG moves[][2] = {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {3, 3}, {-3, 3}, {3, -3}, {-3, -3}};
    for (auto [dx, dy] : moves) {
        std::vector<uint32_t> before(W * H);
        for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x) { // every pel its own colour
                RECTL pel{x, y, x + 1, y + 1};
                WinFillRect(hps, &pel, static_cast<LONG>(0x010000u + (x << 8) + y));
                before[y * W + x] = WindowPixel(hwnd, x, y);
            }
        ASSERT_NE(WinScrollWindow(hwnd, dx, dy, nullptr, nullptr, 0, nullptr, 0), RGN_ERROR);
        int wrong = 0;
        for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x) {
                bool moved = movable(x, y) && movable(x - dx, y - dy);
                uint32_t expected = moved ? before[(y - dy) * W + x - dx] : before[y * W + x];
                if (WindowPixel(hwnd, x, y) != expected && wrong++ == 0)
                    ADD_FAILURE() << "by " << dx << "," << dy << ": pel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << "by " << dx << "," << dy;
    }
}

TEST_F(ScrollTest, WindowLargerThanAnyStoreScrollsWithinWhatItHolds) {
    HWND huge = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE, 0, 0, 100000,
                                20, 0, HWND_TOP, 3, nullptr, nullptr);
    ASSERT_NE(huge, 0u);
    ASSERT_TRUE(PumpUntilIdle());
    RECTL update{};
    EXPECT_NE(WinScrollWindow(huge, -5, 0, nullptr, nullptr, 0, &update, 0), RGN_ERROR);
    EXPECT_LT(update.xLeft, update.xRight);
    EXPECT_LE(update.xRight, 100000);
    EXPECT_TRUE(WinDestroyWindow(huge));
}

} // namespace
