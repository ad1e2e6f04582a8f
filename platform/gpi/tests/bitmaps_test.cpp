// Bitmaps drawn into a presentation space: palettised rows with their padding, bottom row
// first; stretching; alpha.
#include "fixture.h"

#include <gtest/gtest.h>

namespace {

// The bottom row is red, blue, red and the top row blue, red, blue. The 0xEE bytes are padding; a
// reader that did not skip them would shift the second row.
HBITMAP ThreeByTwo() {
    // 8 bits per pel, 3 pels a row padded to 4 bytes; the bottom row comes first.
    static const BYTE bits[] = {1, 2, 1, 0xEE, 2, 1, 2, 0xEE};
    BITMAPINFO2 info{};
    // Palette entries are stored blue, green, red.
    info.argbColor[1] = {0x00, 0x00, 0xFF, 0}; // red
    info.argbColor[2] = {0xFF, 0x00, 0x00, 0}; // blue
    BITMAPINFOHEADER2 header{sizeof(BITMAPINFOHEADER2), 3, 2, 1, 8};
    return GpiCreateBitmap(NULLHANDLE, &header, CBM_INIT, bits, &info);
}

} // namespace

TEST(Bitmaps, PalettisedRowsLandBottomUp) {
    PsFixture f(10, 10);
    HBITMAP hbm = ThreeByTwo();
    ASSERT_NE(hbm, NULLHANDLE);
    BITMAPINFOHEADER2 header{};
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(hbm, &header));
    EXPECT_EQ(header.cx, 3u);
    EXPECT_EQ(header.cy, 2u);

    POINTL at{4, 5};
    ASSERT_TRUE(WinDrawBitmap(f.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(f.Pel(4, 5), 0xFF0000u);
    EXPECT_EQ(f.Pel(5, 5), 0x0000FFu);
    EXPECT_EQ(f.Pel(6, 5), 0xFF0000u);
    EXPECT_EQ(f.Pel(4, 6), 0x0000FFu);
    // Both colours differ from the paper, so 3 x 2 inked pels means that no padding was drawn.
    EXPECT_EQ(f.Inked().size(), 6u);

    PsFixture g(10, 10);
    // For DBM_STRETCH the point argument addresses a whole rectangle, hence the cast. Going from 3
    // x 2 to 6 x 4 makes each source pel a 2 x 2 block, so 5,3 shows the top row's last pel, blue.
    RECTL into{0, 0, 6, 4};
    ASSERT_TRUE(
        WinDrawBitmap(g.hps, hbm, nullptr, reinterpret_cast<POINTL*>(&into), 0, 0, DBM_STRETCH));
    EXPECT_EQ(g.Inked().size(), 24u);
    EXPECT_EQ(g.Pel(0, 0), 0xFF0000u);
    EXPECT_EQ(g.Pel(1, 1), 0xFF0000u);
    EXPECT_EQ(g.Pel(2, 0), 0x0000FFu);
    EXPECT_EQ(g.Pel(5, 3), 0x0000FFu);

    PsFixture h(10, 10);
    RECTL part{1, 1, 3, 2}; // the top row's right two pels
    // The selected part's own corner lands on `at`; its offset within the bitmap does not shift
    // it.
    ASSERT_TRUE(WinDrawBitmap(h.hps, hbm, &part, &at, 0, 0, DBM_NORMAL));
    EXPECT_EQ(h.Inked().size(), 2u);
    EXPECT_EQ(h.Pel(4, 5), 0xFF0000u);
    EXPECT_EQ(h.Pel(5, 5), 0x0000FFu);

    EXPECT_TRUE(GpiDeleteBitmap(hbm));
    // The handle must stop working once the bitmap is deleted.
    EXPECT_FALSE(WinDrawBitmap(f.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL));
}

TEST(Bitmaps, AlphaBlendsOverTheWindow) {
    PsFixture f(4, 4);
    // The top byte of a 32-bit pel is its alpha. For 0x80, white keeps 127/255 of its value, which
    // gives 0x7F. The second pel has red under zero alpha, to show that hidden colour does not
    // leak through.
    const ULONG pels[] = {0xFF000000, 0x00FF0000, 0x80000000, 0xFF00FF00};
    BITMAPINFOHEADER2 header{sizeof(BITMAPINFOHEADER2), 4, 1, 1, 32};
    HBITMAP hbm = GpiCreateBitmap(NULLHANDLE, &header, CBM_INIT,
                                  reinterpret_cast<const BYTE*>(pels), nullptr);
    ASSERT_NE(hbm, NULLHANDLE);
    POINTL at{0, 0};
    WinDrawBitmap(f.hps, hbm, nullptr, &at, 0, 0, DBM_NORMAL);
    EXPECT_EQ(f.Pel(0, 0), 0x000000u);
    EXPECT_EQ(f.Pel(1, 0), kPaper);    // fully transparent
    EXPECT_EQ(f.Pel(2, 0), 0x7F7F7Fu); // half black over white
    EXPECT_EQ(f.Pel(3, 0), 0x00FF00u);
    GpiDeleteBitmap(hbm);

    // Creation must fail for a depth of 7 bits, and below for 8-bit pels that come without a
    // palette.
    BITMAPINFOHEADER2 bad{sizeof(BITMAPINFOHEADER2), 4, 1, 1, 7};
    EXPECT_EQ(
        GpiCreateBitmap(NULLHANDLE, &bad, CBM_INIT, reinterpret_cast<const BYTE*>(pels), nullptr),
        NULLHANDLE);
    BITMAPINFOHEADER2 noPalette{sizeof(BITMAPINFOHEADER2), 4, 1, 1, 8};
    EXPECT_EQ(GpiCreateBitmap(NULLHANDLE, &noPalette, CBM_INIT, reinterpret_cast<const BYTE*>(pels),
                              nullptr),
              NULLHANDLE);
}
