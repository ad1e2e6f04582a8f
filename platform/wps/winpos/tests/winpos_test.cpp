// The window-position store: a frame stored and restored lands where the old one was.
#include "pm_testing.h"
#include "winpos/onscreen.h"

#include <cstring>

namespace {

using namespace os2::testing;

class WinPosTest : public PmTest {
  protected:
    // The frame starts invisible (style 0) and without FCF_SHELLPOSITION, so each test gives it
    // the position and size it needs.
    HWND MakeFrame() {
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Stored", 0, 0, 110, nullptr);
        EXPECT_NE(frame, 0u);
        return frame;
    }
};

TEST_F(WinPosTest, RestorePutsANewFrameWhereTheOldOneWas) {
    HWND old = MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(old, 0, 321, 123, 200, 80, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    const char font[] = "12.Tms Rmn";
    ASSERT_TRUE(WinSetPresParam(old, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Stored", old));
    // With the old window gone, the position and font found on the new one can come only from the
    // profile entry.
    WinDestroyWindow(old);

    HWND fresh = MakeFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Tavrelon", "Stored", fresh));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(fresh, &swp));
    EXPECT_EQ(swp.x, 321);
    EXPECT_EQ(swp.y, 123);
    EXPECT_EQ(swp.cx, 200);
    EXPECT_EQ(swp.cy, 80);
    char back[32] = {0};
    // The length includes the terminating zero: 10 characters make 11 bytes, which the record pads
    // to 12, yet 11 must come back. QPF_NOINHERIT makes sure that the font was set on the new
    // frame itself and is not taken from an owner.
    EXPECT_EQ(
        WinQueryPresParam(fresh, PP_FONTNAMESIZE, 0, nullptr, sizeof back, back, QPF_NOINHERIT),
        sizeof font);
    EXPECT_STREQ(back, font);
}

TEST_F(WinPosTest, RestoreWithoutEntryChangesNothing) {
    HWND frame = MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(frame, 0, 40, 50, 60, 70, SWP_MOVE | SWP_SIZE));
    // The restore gives up at the missing entry, before it moves the window, so the frame must
    // still have the numbers set above.
    EXPECT_FALSE(WinRestoreWindowPos("Tavrelon", "Never Stored", frame));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 50);
    EXPECT_EQ(swp.cx, 60);
    EXPECT_EQ(swp.cy, 70);
}

TEST_F(WinPosTest, DamagedEntryIsRefusedWhole) {
    HWND frame = MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(frame, 0, 40, 50, 60, 70, SWP_MOVE | SWP_SIZE));
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Damaged", frame));
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tavrelon", "Damaged", &size));
    std::vector<BYTE> rec(size);
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Tavrelon", "Damaged", rec.data(), &size));
    // Claim one more presentation parameter than the entry holds, and cut the record short.
    ULONG count;
    // The count is the eighth ULONG of the record: magic, version, x, y, cx, cy and state come
    // before it, and 7 * 4 = 28.
    std::memcpy(&count, rec.data() + 28, 4);
    ++count;
    std::memcpy(rec.data() + 28, &count, 4);
    // Without presentation parameters the whole record is 32 bytes, and the 30 written here end
    // inside the count. With some, the reader runs out within the last one or at the extra one
    // claimed.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tavrelon", "Damaged", rec.data(), size - 2));
    // These numbers differ from the stored 40, 50, 60, 70, so a restore that moved the frame
    // before it noticed the damage would show in the checks below.
    ASSERT_TRUE(WinSetWindowPos(frame, 0, 1, 2, 3, 4, SWP_MOVE | SWP_SIZE));
    EXPECT_FALSE(WinRestoreWindowPos("Tavrelon", "Damaged", frame));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
    EXPECT_EQ(swp.x, 1);
    EXPECT_EQ(swp.cy, 4);
}

TEST(KeepOnScreen, MovesJustEnoughToBringTheWholeFrameOnAndKeepsWhatFits) {
    struct Case {
        const char* name;
        LONG screenCx, screenCy;
        POINTL saved;
        POINTL expected;
    };
    // On the 800 x 600 screen the frame fits up to x = 800 - 250 = 550 and y = 600 - 120 = 480,
    // which are the limits expected below. In the last case y is 100 - 120 = -20: the bottom hangs
    // off so that the top edge, with the title bar, meets the top of the screen.
    const LONG cx = 250, cy = 120; // a chart
    const Case cases[] = {
        {"fits: kept exactly", 800, 600, {100, 200}, {100, 200}},
        {"fits at the corner", 800, 600, {0, 0}, {0, 0}},
        {"fits at the top right", 800, 600, {550, 480}, {550, 480}},
        {"title bar above the top", 800, 600, {100, 700}, {100, 480}},
        {"16 pels showing at the right", 800, 600, {784, 100}, {550, 100}},
        {"off the top right corner", 800, 600, {1030, 680}, {550, 480}},
        {"below the bottom", 800, 600, {100, -40}, {100, 0}},
        {"left of the left edge", 800, 600, {-90, 100}, {0, 100}},
        {"saved on a larger screen, fits here too", 1280, 800, {1000, 600}, {1000, 600}},
        {"wider than the screen: the left edge on", 200, 600, {50, 100}, {0, 100}},
        {"taller than the screen: the top on", 800, 100, {50, 0}, {50, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINTL at = os2::wps::KeepOnScreen(c.saved, cx, cy, c.screenCx, c.screenCy);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST_F(WinPosTest, APositionOffTheScreenIsRestoredOnItAndTheEntryKept) {
    HWND old = MakeFrame();
    // Saved where a larger screen had room (the screen here is 1024 x 768).
    ASSERT_TRUE(WinSetWindowPos(old, 0, 1100, 700, 200, 80, SWP_MOVE | SWP_SIZE));
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Wide", old));
    WinDestroyWindow(old);
    // Reads the entry as raw bytes, so the comparison at the end covers the whole record and not
    // just the position.
    auto entry = [] {
        ULONG size = 0;
        PrfQueryProfileSize(HINI_USERPROFILE, "Tavrelon", "Wide", &size);
        std::vector<BYTE> rec(size);
        PrfQueryProfileData(HINI_USERPROFILE, "Tavrelon", "Wide", rec.data(), &size);
        return rec;
    };
    std::vector<BYTE> saved = entry();

    HWND fresh = MakeFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Tavrelon", "Wide", fresh));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(fresh, &swp));
    // The frame comes back from 1100, 700 to 824, 688, the nearest place where all of its 200 x 80
    // fits.
    EXPECT_EQ(swp.x, 1024 - 200);
    EXPECT_EQ(swp.y, 768 - 80);
    // The restore must not write the corrected position back: the entry still says 1100, 700 and
    // serves again on a larger screen.
    EXPECT_EQ(entry(), saved);
}

} // namespace
