// The artwork as the programs show it: each logo drawn by a bitmap static comes out pel for pel
// as its palette says (rows padded as GPI bitmaps are, bottom row first), in many colours; the
// icons come in every size, opaque in the middle and clear in the corners, their monochrome
// images in black and white over the same shape.
#include "artwork.h"

#include "pm/core/hooks.h"
#include "system_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const DLGITEM LogoItems[] = {
    // Inside the dialog's border, which is drawn over anything beneath it.
    {2, WC_STATIC, 2, 2, 10, 10, "#2", SS_BITMAP | WS_VISIBLE, nullptr},
    {3, WC_STATIC, 80, 2, 10, 10, "#3", SS_BITMAP | WS_VISIBLE, nullptr},
    {4, WC_STATIC, 140, 2, 10, 10, "#4", SS_BITMAP | WS_VISIBLE, nullptr},
};
const DLGTEMPLATE LogoDialog = {1,
                                "Logos",
                                0,
                                0,
                                200,
                                80,
                                FS_DLGBORDER | WS_VISIBLE,
                                FCF_TITLEBAR,
                                nullptr,
                                DLGITEMS(LogoItems)};
const RESOURCEENTRY Artwork[] = {
    {RT_BITMAP, 2, &ArtLogoLarge},
    {RT_BITMAP, 3, &ArtLogoMedium},
    {RT_BITMAP, 4, &ArtLogoSmall},
    {RT_POINTER, 1, &ArtMonitorIcon},
};
RESOURCE_TABLE(Artwork);

class ArtworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        os2::pm::UseHeadlessDisplay(1024, 768);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    os2::testing::TempSystemRoot system;
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_F(ArtworkTest, LogosAreDrawnAsTheirPalettesSay) {
    struct Case {
        ULONG id;
        const BITMAPRES* bitmap;
        int cx, cy;
    };
    const Case cases[] = {
        {2, &ArtLogoLarge, 137, 112}, {3, &ArtLogoMedium, 104, 85}, {4, &ArtLogoSmall, 85, 69}};
    HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, &LogoDialog, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    ASSERT_TRUE(os2::pm::PumpUntilIdle(5000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.bitmap->cx, c.cx);
        EXPECT_EQ(c.bitmap->cy, c.cy);
        HWND control = WinWindowFromID(dlg, c.id);
        SWP swp = {};
        WinQueryWindowPos(control, &swp);
        EXPECT_EQ(swp.cx, c.cx);
        EXPECT_EQ(swp.cy, c.cy);
        int ox = 0, oy = 0;
        const os2::display::Surface* store = os2::pm::WindowStore(control, ox, oy);
        ASSERT_NE(store, nullptr);
        int stride = (c.cx + 3) / 4 * 4;
        std::set<uint32_t> colours;
        int mismatches = 0;
        for (int y = 0; y < c.cy; ++y) {
            for (int x = 0; x < c.cx; ++x) {
                uint32_t expected = c.bitmap->palette[c.bitmap->bits[y * stride + x]] & 0xFFFFFF;
                uint32_t drawn = store->At(ox + x, oy + y) & 0xFFFFFF;
                mismatches += drawn != expected;
                colours.insert(drawn);
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(colours.size(), 50u) << "shaded artwork, not a few flat colours";
    }
    WinDestroyWindow(dlg);
}

TEST_F(ArtworkTest, IconsComeInEverySizeInColourAndMonochrome) {
    const struct {
        int size;
        USHORT bits;
    } expected[] = {{64, 32}, {48, 32}, {40, 32}, {32, 32}, {20, 32},
                    {16, 32}, {40, 1},  {32, 1},  {20, 1},  {16, 1}};
    for (const ICONRES* icon : {&ArtMonitorIcon, &ArtInstallerIcon}) {
        ASSERT_EQ(icon->count, std::size(expected));
        for (ULONG i = 0; i < icon->count; ++i) {
            const ICONIMAGE& image = icon->images[i];
            SCOPED_TRACE(std::to_string(image.cx) + " px, " + std::to_string(image.cBitCount));
            EXPECT_EQ(image.cx, expected[i].size);
            EXPECT_EQ(image.cy, expected[i].size);
            EXPECT_EQ(image.cBitCount, expected[i].bits);
            auto pixel = [&](int x, int y) { return image.argb[y * image.cx + x]; };
            EXPECT_EQ(pixel(0, 0) >> 24, 0u);
            EXPECT_EQ(pixel(image.cx - 1, 0) >> 24, 0u) << "top-right corner";
            EXPECT_EQ(pixel(image.cx / 2, image.cy * 3 / 4) >> 24, 0xFFu) << "lower middle";
            if (image.cBitCount != 1)
                continue;
            // Black, white and clear only, covering what the colour image of that size covers,
            // with some of each.
            const ICONIMAGE* colour = nullptr;
            for (ULONG j = 0; j < icon->count; ++j)
                if (icon->images[j].cx == image.cx && icon->images[j].cBitCount == 32)
                    colour = &icon->images[j];
            ASSERT_NE(colour, nullptr);
            std::set<uint32_t> seen;
            int uncovered = 0;
            for (int y = 0; y < image.cy; ++y) {
                for (int x = 0; x < image.cx; ++x) {
                    uint32_t p = pixel(x, y);
                    seen.insert(p);
                    bool opaque = (colour->argb[y * image.cx + x] >> 24) >= 0x80;
                    uncovered += opaque != (p != 0);
                }
            }
            EXPECT_EQ(seen, (std::set<uint32_t>{0, 0xFF000000u, 0xFFFFFFFFu}));
            EXPECT_EQ(uncovered, 0);
        }
    }
    EXPECT_NE(ArtMonitorIcon.images[3].argb[16 * 32 + 16],
              ArtInstallerIcon.images[3].argb[16 * 32 + 16]);
    EXPECT_EQ(ICONRESFROMHPOINTER(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 1)), &ArtMonitorIcon);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 99), NULLHANDLE);
}

} // namespace
