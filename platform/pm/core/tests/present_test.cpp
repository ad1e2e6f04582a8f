// What reaches the host: only the pels that changed. A sample's scroll is made by the host in
// its own picture, a figure drawn again sends only its new digits, and whatever moved or was
// drawn before the host had it is still presented; the host's picture is the store's.
#include "stripwindow.h"

namespace {

using namespace os2::testing;

constexpr LONG W = pmtest::kStripW, H = pmtest::kStripH;

class PresentTest : public pmtest::StripWindowTest {
  protected:
    void SetUp() override {
        StripWindowTest::SetUp();
        ASSERT_TRUE(PumpUntilIdle());
    }
    os2::display::HeadlessDriver::WindowState Host() {
        os2::display::HeadlessDriver::WindowState state;
        EXPECT_TRUE(Headless()->QueryWindow(DriverWindow(hwnd), state));
        return state;
    }
    uint64_t PelsPresentedBy(auto draw) {
        const uint64_t before = Host().pelsPresented;
        draw();
        EXPECT_TRUE(PumpUntilIdle());
        return Host().pelsPresented - before;
    }
    void ScrollStrip() {
        RECTL strip{W - 120, 1, W - 1, H};
        WinScrollWindow(hwnd, -1, 0, &strip, nullptr, 0, nullptr, 0);
    }
    void DrawNewColumn(uint32_t rgb) {
        RECTL column{W - 2, 1, W - 1, H};
        WinFillRect(hps, &column, static_cast<LONG>(rgb));
    }
    void DrawFigure(const char* text) {
        RECTL box{2, 2, 60, 22};
        WinDrawText(hps, -1, text, &box, 0x000000, 0xFFFFFF, DT_CENTER | DT_VCENTER | DT_ERASERECT);
    }
    // Pels where the host shows something else than the store holds.
    int WrongPels() {
        const auto shown = Host().presented;
        if (shown.width != W || shown.height != H)
            return W * H;
        int wrong = 0;
        for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x)
                if (shown.At(x, y) != WindowPixel(hwnd, x, y) && wrong++ == 0)
                    ADD_FAILURE() << "pel " << x << "," << y;
        return wrong;
    }
};

TEST_F(PresentTest, ASamplePresentsOnlyItsNewColumn) {
    for (uint32_t sample = 0; sample < 3; ++sample)
        EXPECT_EQ(PelsPresentedBy([&] {
                      ScrollStrip();
                      DrawNewColumn(0x00FF00u + sample);
                  }),
                  uint64_t(H - 1))
            << "sample " << sample;
    EXPECT_EQ(WrongPels(), 0);
}

TEST_F(PresentTest, AScrollWithNothingNewStillReachesTheHost) {
    EXPECT_EQ(PelsPresentedBy([&] { ScrollStrip(); }), 0u);
    EXPECT_EQ(WrongPels(), 0);
}

TEST_F(PresentTest, AFigureDrawnAgainPresentsOnlyWhatChanged) {
    const uint64_t first = PelsPresentedBy([&] { DrawFigure("12.34K"); });
    EXPECT_GT(first, 0u);
    EXPECT_EQ(PelsPresentedBy([&] { DrawFigure("12.34K"); }), 0u) << "the same figure";
    const uint64_t digit = PelsPresentedBy([&] { DrawFigure("12.35K"); });
    EXPECT_GT(digit, 0u);
    EXPECT_LT(digit, first / 2) << "one digit of six";
    EXPECT_EQ(WrongPels(), 0);
}

TEST_F(PresentTest, PelsThatMoveBeforeTheHostHasThemAreStillPresented) {
    const LONG moves[][2] = {{-1, 0}, {-1, 0}, {3, 2}, {-2, -3}, {0, 4}, {-1, 0}};
    LONG k = 0;
    for (auto [dx, dy] : moves) {
        // Drawn since the last present: these pels move before the host has them.
        RECTL fresh{20 + 7 * k, 5 + k, 26 + 7 * k, 12 + 2 * k};
        WinFillRect(hps, &fresh, static_cast<LONG>(0x203040u * static_cast<uint32_t>(k + 1)));
        if (dx == -1 && dy == 0) {
            ScrollStrip();
            DrawNewColumn(0xFF00FFu - static_cast<uint32_t>(k));
        } else {
            ASSERT_NE(WinScrollWindow(hwnd, dx, dy, nullptr, nullptr, 0, nullptr, 0), RGN_ERROR);
        }
        if (++k % 3 == 0) {
            ASSERT_TRUE(PumpUntilIdle());
        }
    }
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WrongPels(), 0);
}

// A window whose paint draws its figure and nothing else.
const char* gFigure = "";
MRESULT EXPENTRY FigureProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL box;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    WinQueryWindowRect(hwnd, &box);
    WinDrawText(hps, -1, gFigure, &box, CLR_BLACK, CLR_WHITE,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    WinEndPaint(hps);
    return MRFROMLONG(0);
}

TEST_F(PresentTest, AWindowShownAgainShowsWhatItDrewWhileHidden) {
    ASSERT_TRUE(WinRegisterClass(hab, "Figure", FigureProc, 0, 0));
    gFigure = "1.00M";
    HWND figure = WinCreateWindow(HWND_DESKTOP, "Figure", "", WS_VISIBLE, 200, 0, 60, 20, 0,
                                  HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(WinShowWindow(figure, FALSE));
    // Drawn while hidden: the host never had it. Shown, the paint draws the same again.
    gFigure = "2.00M";
    WinInvalidateRect(figure, nullptr, FALSE);
    HPS other = WinGetPS(figure);
    RECTL box{0, 0, 60, 20};
    WinDrawText(other, -1, gFigure, &box, CLR_BLACK, CLR_WHITE,
                DT_CENTER | DT_VCENTER | DT_ERASERECT);
    WinReleasePS(other);
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(WinShowWindow(figure, TRUE));
    ASSERT_TRUE(PumpUntilIdle());
    hwnd = figure;
    os2::display::HeadlessDriver::WindowState state;
    ASSERT_TRUE(Headless()->QueryWindow(DriverWindow(figure), state));
    int wrong = 0;
    for (LONG y = 0; y < 20; ++y)
        for (LONG x = 0; x < 60; ++x)
            wrong += state.presented.At(x, y) != WindowPixel(figure, x, y);
    EXPECT_EQ(wrong, 0);
}

} // namespace
