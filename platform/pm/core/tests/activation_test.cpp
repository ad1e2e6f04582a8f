// Activation on a desktop that the host shares: the host's activation moves the keyboard and
// the title colours, keys reach only the top level whose host window received them, the
// activation goes back to the owner or to the window active before when one goes (never when
// another program has the keyboard), and the window list always holds the program.
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;
using pmtest::Log;

constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_NOBYTEALIGN;

class ActivationTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
    }
    HWND Frame(const char* title, LONG x, ULONG fcf = kFrameFlags, HWND owner = 0) {
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, pmtest::kRecorderClass, title, 0, 0,
                                        1, &client);
        EXPECT_NE(frame, 0u);
        if (owner)
            WinSetOwner(frame, owner);
        WinSetWindowPos(frame, HWND_TOP, x, 300, 200, 100,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        EXPECT_TRUE(PumpUntilIdle());
        return frame;
    }
    static HWND ClientOf(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }
    // The windows that received WM_CHAR, key downs only.
    static std::vector<HWND> KeyTargets() {
        std::vector<HWND> out;
        for (const auto& t : Log())
            if (t.msg == WM_CHAR && !(SHORT1FROMMP(t.mp1) & KC_KEYUP))
                out.push_back(t.hwnd);
        return out;
    }
};

TEST_F(ActivationTest, TheHostsActivationMovesTheKeyboard) {
    HWND a = Frame("A", 10);
    HWND b = Frame("B", 300);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    Log().clear();

    HostActivate(a);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ClientOf(a));
    PressKey(0, 'x');
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(KeyTargets(), std::vector<HWND>{ClientOf(a)});

    // Another program takes the keyboard: nothing of ours is active, and no key reaches us.
    HostActivate(0);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
    // And when it gives the keyboard back, the focus is where it was.
    HostActivate(b);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ClientOf(b));
    HostActivate(a);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ClientOf(a));
}

TEST_F(ActivationTest, AKeyReachesOnlyTheTopLevelThatReceivedIt) {
    HWND a = Frame("A", 10);
    HWND b = Frame("B", 300);
    WinSetFocus(HWND_DESKTOP, ClientOf(a));
    ASSERT_TRUE(PumpUntilIdle());
    Log().clear();
    // The host still had B's window focused when the key was typed.
    os2::display::Event key;
    key.kind = os2::display::EventKind::KeyDown;
    key.ch = 'x';
    key.window = DriverWindow(b);
    Headless()->PostEvent(key);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(KeyTargets().empty());
    key.window = DriverWindow(a);
    Headless()->PostEvent(key);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(KeyTargets(), std::vector<HWND>{ClientOf(a)});
}

TEST_F(ActivationTest, AGoingWindowHandsTheActivationToItsOwnerElseToTheOneBefore) {
    HWND first = Frame("First", 10);
    HWND second = Frame("Second", 300);
    HWND third = Frame("Third", 600);
    // Owned: back to the owner, whichever was active before.
    HWND dialog = Frame("Dialog", 100, kFrameFlags, first);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog);
    WinDestroyWindow(dialog);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ClientOf(first));
    EXPECT_EQ(Headless()->KeyboardWindow(), DriverWindow(first));

    // Unowned: the window active before it, not the topmost.
    WinSetActiveWindow(HWND_DESKTOP, second);
    WinSetActiveWindow(HWND_DESKTOP, third);
    WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinShowWindow(third, FALSE);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
    EXPECT_EQ(Headless()->KeyboardWindow(), DriverWindow(second));

    // While another program has the keyboard, a window that goes takes nothing from it.
    HostActivate(0);
    ASSERT_TRUE(PumpUntilIdle());
    WinDestroyWindow(second);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), 0u);
    EXPECT_EQ(Headless()->KeyboardWindow(), 0u);
}

TEST_F(ActivationTest, TheWindowListAlwaysHoldsTheProgramButNoOwnedWindow) {
    auto listed = [](HWND frame) {
        os2::display::HeadlessDriver::WindowState st;
        EXPECT_TRUE(Headless()->QueryWindow(DriverWindow(frame), st));
        return st.info.taskList == os2::display::TaskList::Listed;
    };
    // No window asks: the first unowned frame has the entry.
    HWND main = Frame("Main", 10);
    HWND help = Frame("Help", 300);
    FRAMECDATA data{sizeof(FRAMECDATA), kFrameFlags, 0, 0};
    HWND box = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Box", 0, 100, 100, 100, 60, main, HWND_TOP,
                               2, &data, nullptr);
    EXPECT_TRUE(listed(main));
    EXPECT_FALSE(listed(help));
    EXPECT_FALSE(listed(box));
    os2::display::HeadlessDriver::WindowState st;
    ASSERT_TRUE(Headless()->QueryWindow(DriverWindow(box), st));
    EXPECT_EQ(st.info.owner, DriverWindow(main));
    EXPECT_EQ(st.info.role, os2::display::Role::Dialog);

    // One asks: it alone is listed.
    HWND chart = Frame("Chart", 600, kFrameFlags | FCF_TASKLIST);
    EXPECT_TRUE(listed(chart));
    EXPECT_FALSE(listed(main));
    WinDestroyWindow(chart);
    EXPECT_TRUE(listed(main));
}

} // namespace
