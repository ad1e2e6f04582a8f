// Drawing on a store of scale 2: every window pel is a 2 x 2 block, so fills, lines, boxes and
// bitmaps keep their window-pel geometry, while text is rasterised at the device's resolution
// within the room it was measured for.
#include "fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

void UseRgb(HPS hps) {
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
}

// Device pels of the window's store that are not the background.
std::set<std::pair<int, int>> InkedDevice(const PsFixture& f) {
    std::set<std::pair<int, int>> inked;
    for (int y = 0; y < f.target.height * f.target.scale; ++y)
        for (int x = 0; x < f.target.width * f.target.scale; ++x)
            if (f.DevicePel(x, y) != kPaper)
                inked.insert({x, y});
    return inked;
}

std::set<uint32_t> Colours(const PsFixture& f) {
    std::set<uint32_t> colours;
    for (int y = 0; y < f.target.height * f.target.scale; ++y)
        for (int x = 0; x < f.target.width * f.target.scale; ++x)
            colours.insert(f.DevicePel(x, y));
    return colours;
}

} // namespace

TEST(Scale, FillsLinesAndBoxesCoverWholeBlocks) {
    PsFixture f(20, 10, 2, 2);
    UseRgb(f.hps);
    RECTL r{1, 1, 3, 2};
    ASSERT_TRUE(WinFillRect(f.hps, &r, static_cast<LONG>(kRed)));
    std::set<std::pair<int, int>> expected;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 6; ++x)
            expected.insert({x, y});
    EXPECT_EQ(InkedDevice(f), expected);
    // The window manager hears of the touched part in store coordinates.
    ASSERT_EQ(PsFixture::touched.size(), 1u);
    EXPECT_EQ(PsFixture::touched[0].x, 4 + 2);
    EXPECT_EQ(PsFixture::touched[0].cx, 4);

    // A one-pel bar from (10, 1) to (10, 6), both ends included: two device pels wide.
    GpiSetColor(f.hps, static_cast<LONG>(kBlue));
    POINTL from{10, 1}, to{10, 6};
    GpiMove(f.hps, &from);
    GpiLine(f.hps, &to);
    for (int y = 0; y < 20; ++y)
        for (int x = 18; x < 24; ++x)
            EXPECT_EQ(f.DevicePel(x, y) == kBlue, (x == 20 || x == 21) && y >= 2 && y < 14)
                << x << "," << y;

    // A slanted line and a box outline: each of their pels is a full block too.
    PsFixture g(10, 10, 0, 2);
    UseRgb(g.hps);
    GpiSetColor(g.hps, static_cast<LONG>(kRed));
    POINTL a{0, 0}, b{3, 2}, c{8, 8};
    GpiMove(g.hps, &a);
    GpiLine(g.hps, &b);
    POINTL corner{5, 5};
    GpiMove(g.hps, &corner);
    GpiBox(g.hps, DRO_OUTLINE, &c, 0, 0);
    auto inked = InkedDevice(g);
    EXPECT_EQ(inked.size() % 4, 0u);
    for (auto [x, y] : inked) {
        int bx = x & ~1, by = y & ~1;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_TRUE(inked.count({bx + dx, by + dy})) << x << "," << y;
    }
    EXPECT_EQ(g.Pel(6, 6), kPaper); // the outline's inside stays empty
    EXPECT_EQ(g.Pel(5, 7), kRed);
    EXPECT_EQ(GpiQueryPel(g.hps, &b), static_cast<LONG>(kRed));
}

TEST(Scale, BitmapPelsBecomeBlocks) {
    // 2 x 1 pels, 32 bits each: red then blue.
    static const BYTE bits[] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
    BITMAPINFOHEADER2 header{sizeof(BITMAPINFOHEADER2), 2, 1, 1, 32};
    HBITMAP hbm = GpiCreateBitmap(NULLHANDLE, &header, CBM_INIT, bits, nullptr);
    ASSERT_NE(hbm, NULLHANDLE);
    PsFixture f(6, 4, 0, 2);
    POINTL at{1, 1};
    ASSERT_TRUE(WinDrawBitmap(f.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(InkedDevice(f).size(), 8u);
    for (int y = 2; y < 4; ++y) {
        EXPECT_EQ(f.DevicePel(2, y), kRed);
        EXPECT_EQ(f.DevicePel(3, y), kRed);
        EXPECT_EQ(f.DevicePel(4, y), kBlue);
        EXPECT_EQ(f.DevicePel(5, y), kBlue);
    }
    GpiDeleteBitmap(hbm);
}

TEST(Scale, TextIsRenderedAtTheDeviceResolutionInTheSameRoom) {
    const char* text = "Tcp GvB 1234";
    PsFixture one(120, 20), two(120, 20, 0, 2);
    POINTL at{2, 5};
    POINTL boxOne[TXTBOX_COUNT], boxTwo[TXTBOX_COUNT];
    for (PsFixture* f : {&one, &two})
        ASSERT_EQ(GpiCharStringAt(f->hps, &at, -1, text), GPI_OK);
    ASSERT_TRUE(GpiQueryTextBox(one.hps, -1, text, TXTBOX_COUNT, boxOne));
    ASSERT_TRUE(GpiQueryTextBox(two.hps, -1, text, TXTBOX_COUNT, boxTwo));
    // Layout is the same in window pels: the text box and where the pen stops.
    EXPECT_EQ(boxOne[TXTBOX_CONCAT].x, boxTwo[TXTBOX_CONCAT].x);
    POINTL endOne, endTwo;
    GpiQueryCurrentPosition(one.hps, &endOne);
    GpiQueryCurrentPosition(two.hps, &endTwo);
    EXPECT_EQ(endOne.x, endTwo.x);

    // The ink lies where the text is at scale 1, doubled, give or take a pel of a glyph's edge.
    RECTL inkOne = one.InkBox();
    auto inkTwo = InkedDevice(two);
    ASSERT_FALSE(inkTwo.empty());
    for (auto [x, y] : inkTwo) {
        EXPECT_GE(x, 2 * inkOne.xLeft - 2);
        EXPECT_LT(x, 2 * inkOne.xRight + 2);
        EXPECT_GE(y, 2 * inkOne.yBottom - 2);
        EXPECT_LT(y, 2 * inkOne.yTop + 2);
    }
    // Crisp, not blown up: a pel-doubled copy of the scale-1 text has exactly its grey levels
    // and only 2 x 2 blocks; the device rendering has finer edges with more levels.
    EXPECT_GT(Colours(two).size(), Colours(one).size());
    int splitBlocks = 0;
    for (int y = 0; y < 40; y += 2)
        for (int x = 0; x < 240; x += 2) {
            uint32_t p = two.DevicePel(x, y);
            splitBlocks += two.DevicePel(x + 1, y) != p || two.DevicePel(x, y + 1) != p ||
                           two.DevicePel(x + 1, y + 1) != p;
        }
    EXPECT_GT(splitBlocks, 20);
}

TEST(Scale, ClippingAndTextRectanglesScaleWithTheStore) {
    PsFixture f(40, 20, 1, 2);
    RECTL limit{0, 0, 10, 20};
    WinDrawText(f.hps, -1, "WWWWWWWW", &limit, CLR_NEUTRAL, CLR_BACKGROUND,
                DT_LEFT | DT_VCENTER | DT_ERASERECT);
    auto inked = InkedDevice(f);
    ASSERT_FALSE(inked.empty());
    for (auto [x, y] : inked)
        EXPECT_LT(x, 20) << "drawn beyond the rectangle at device column " << x;
    // The store's margin, outside the window, stays untouched.
    for (int x = 0; x < f.store.width; ++x)
        EXPECT_EQ(f.store.At(x, 0), kPaper);
}
