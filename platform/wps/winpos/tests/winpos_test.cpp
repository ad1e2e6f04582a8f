// The window-position store: a frame stored and restored lands where the old one was; what is
// stored is where the user put it, whatever the host or the screen made of it since.
#include "pm_testing.h"

#include <cstring>

namespace {

using namespace os2::testing;

class WinPosTest : public PmTest {
  protected:
    HWND MakeFrame() {
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_NOBYTEALIGN;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Stored", 0, 0, 110, nullptr);
        EXPECT_NE(frame, 0u);
        return frame;
    }
    static std::vector<BYTE> Entry(const char* key) {
        ULONG size = 0;
        PrfQueryProfileSize(HINI_USERPROFILE, "Tavrelon", key, &size);
        std::vector<BYTE> rec(size);
        PrfQueryProfileData(HINI_USERPROFILE, "Tavrelon", key, rec.data(), &size);
        return rec;
    }
    static POINTL At(HWND frame) {
        SWP swp;
        WinQueryWindowPos(frame, &swp);
        return POINTL{swp.x, swp.y};
    }
    // The host moves the frame: by its own rules, or as the user asked it to.
    static void HostMoves(HWND frame, LONG x, LONG y, bool hostPlaced) {
        os2::display::Event ev;
        ev.kind = os2::display::EventKind::Moved;
        ev.window = DriverWindow(frame);
        ev.x = x;
        ev.y = y;
        ev.hostPlaced = hostPlaced;
        Headless()->PostEvent(ev);
        ASSERT_TRUE(PumpUntilIdle());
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

TEST_F(WinPosTest, APositionOffTheScreenIsRestoredOnItAndTheEntryKept) {
    HWND old = MakeFrame();
    // Saved where a larger screen had room (the screen here is 1024 x 768).
    ASSERT_TRUE(WinSetWindowPos(old, 0, 1100, 700, 200, 80, SWP_MOVE | SWP_SIZE));
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Wide", old));
    WinDestroyWindow(old);
    std::vector<BYTE> saved = Entry("Wide");

    HWND fresh = MakeFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Tavrelon", "Wide", fresh));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(fresh, &swp));
    EXPECT_EQ(swp.x, 1024 - 200);
    EXPECT_EQ(swp.y, 768 - 80);
    EXPECT_EQ(Entry("Wide"), saved);
    // Stored again while it is shown there, it keeps the place it was saved at.
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Wide", fresh));
    EXPECT_EQ(Entry("Wide"), saved);
}

TEST_F(WinPosTest, TheHostsPlacementIsNotStoredAndTheUsersMoveIs) {
    HWND frame = MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(frame, 0, 300, 10, 200, 80, SWP_MOVE | SWP_SIZE | SWP_SHOW));
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Placed", frame));
    std::vector<BYTE> saved = Entry("Placed");

    // A window manager pushes it away from its panel when it shows.
    HostMoves(frame, 300, 36, true);
    EXPECT_EQ(At(frame).y, 36);
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Placed", frame));
    EXPECT_EQ(Entry("Placed"), saved);

    // The user drags it through the window manager.
    HostMoves(frame, 500, 400, false);
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Placed", frame));
    HWND fresh = MakeFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Tavrelon", "Placed", fresh));
    EXPECT_EQ(At(fresh).x, 500);
    EXPECT_EQ(At(fresh).y, 400);
}

// 1600 x 1000 -> 1024 x 768 -> 1600 x 1000, with charts near the top right and the bottom
// right: on the small screen each is whole in view, afterwards each is back where it was, and
// what is stored never changes.
TEST_F(WinPosTest, AScreenThatShrinksAndGrowsAgainKeepsWindowsInViewAndBringsThemBack) {
    Headless()->ChangeScreen(1600, 1000);
    ASSERT_TRUE(PumpUntilIdle());
    struct Chart {
        const char* key;
        POINTL at;
        HWND frame = 0;
        std::vector<BYTE> saved;
    };
    Chart charts[] = {{"Top right", {1340, 860}, 0, {}}, {"Bottom right", {1000, 100}, 0, {}}};
    for (Chart& c : charts) {
        c.frame = MakeFrame();
        ASSERT_TRUE(
            WinSetWindowPos(c.frame, 0, c.at.x, c.at.y, 250, 120, SWP_MOVE | SWP_SIZE | SWP_SHOW));
        ASSERT_TRUE(WinStoreWindowPos("Tavrelon", c.key, c.frame));
        c.saved = Entry(c.key);
    }
    Headless()->ChangeScreen(1024, 768);
    ASSERT_TRUE(PumpUntilIdle());
    for (Chart& c : charts) {
        SCOPED_TRACE(c.key);
        POINTL at = At(c.frame);
        EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + 250 <= 1024 && at.y + 120 <= 768)
            << at.x << "," << at.y;
        os2::display::HeadlessDriver::WindowState state;
        ASSERT_TRUE(Headless()->QueryWindow(DriverWindow(c.frame), state));
        EXPECT_EQ(state.info.rect.x, at.x);
        EXPECT_EQ(state.info.rect.y, at.y);
        ASSERT_TRUE(WinStoreWindowPos("Tavrelon", c.key, c.frame));
        EXPECT_EQ(Entry(c.key), c.saved);
    }
    // The bottom one fitted as it was, measured from the bottom: it did not move.
    EXPECT_EQ(At(charts[1].frame).y, 100);
    Headless()->ChangeScreen(1600, 1000);
    ASSERT_TRUE(PumpUntilIdle());
    for (Chart& c : charts) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(At(c.frame).x, c.at.x);
        EXPECT_EQ(At(c.frame).y, c.at.y);
        ASSERT_TRUE(WinStoreWindowPos("Tavrelon", c.key, c.frame));
        EXPECT_EQ(Entry(c.key), c.saved);
    }
}

// Two monitors side by side, the right one smaller and aligned with the top: the corner below
// it is on the screen but on no monitor.
TEST_F(WinPosTest, AWindowSavedInTheCornerNoMonitorShowsIsRestoredOnTheMonitorBesideIt) {
    Headless()->ChangeScreen(
        1600, 1000,
        {os2::display::Rect{0, 0, 1024, 1000}, os2::display::Rect{1024, 400, 576, 600}});
    ASSERT_TRUE(PumpUntilIdle());
    HWND old = MakeFrame();
    ASSERT_TRUE(WinSetWindowPos(old, 0, 1300, 100, 200, 80, SWP_MOVE | SWP_SIZE));
    ASSERT_TRUE(WinStoreWindowPos("Tavrelon", "Corner", old));
    HWND fresh = MakeFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Tavrelon", "Corner", fresh));
    EXPECT_EQ(At(fresh).x, 1300);
    EXPECT_EQ(At(fresh).y, 400);
}

} // namespace
