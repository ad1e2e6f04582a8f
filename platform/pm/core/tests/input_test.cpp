// Input: buttons numbered as PM numbers them, to the window under the pointer in its own
// coordinates; double clicks; keys to the focus window and up to its owner; no input for
// disabled windows; a click activates its frame.
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;
using pmtest::Filtered;
using pmtest::Log;

// Drives the headless display with clicks, keys and hand-made events, pumps the queue until it is
// idle, and then reads what two nested recorder windows logged. The log is shared by both windows,
// so the order of entries shows who got a message first. Input is only queued when it is made, so
// each check has to come after a pump.
class InputTest : public PmTest {
  protected:
    // The base setup comes first because registering the class needs its hab. Pumping before the
    // clear keeps creation and first paint traffic out of the tests' counts.
    void SetUp() override {
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
        // On the screen top covers x 100 to 299 and y 100 to 199. The child's position is relative
        // to top, so it covers x 150 to 189 and y 120 to 149. A click at 160,130 therefore hits
        // the child, and one at 105,105 hits top alone.
        top = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE, 100, 100, 200,
                              100, 0, HWND_TOP, 1, nullptr, nullptr);
        child = WinCreateWindow(top, pmtest::kRecorderClass, "", WS_VISIBLE, 50, 20, 40, 30, top,
                                HWND_TOP, 2, nullptr, nullptr);
        ASSERT_TRUE(PumpUntilIdle());
        Log().clear();
    }
    // Unlike Filtered, this keeps the message parameters. It returns copies, so the result
    // outlives a later clear of the log.
    std::vector<pmtest::Traffic> Of(ULONG msg) {
        std::vector<pmtest::Traffic> out;
        for (const auto& t : Log())
            if (t.msg == msg)
                out.push_back(t);
        return out;
    }
    HWND top = 0, child = 0;
};

TEST_F(InputTest, ButtonsGoToTheWindowUnderThePointerNumberedAsPmDoes) {
    struct Case {
        int button;
        ULONG down, up;
    };
    const Case cases[] = {{1, WM_BUTTON1DOWN, WM_BUTTON1UP},  // left
                          {2, WM_BUTTON2DOWN, WM_BUTTON2UP},  // right
                          {3, WM_BUTTON3DOWN, WM_BUTTON3UP}}; // middle
    for (const Case& c : cases) {
        Log().clear();
        // The screen point is 157,129. Taking off the child's origin of 150,120 leaves 7,9, the
        // values expected in mp1.
        Click(100 + 50 + 7, 100 + 20 + 9, c.button);
        ASSERT_TRUE(PumpUntilIdle());
        auto t = Filtered({c.down, c.up});
        ASSERT_EQ(t.size(), 2u) << c.button;
        EXPECT_EQ(t[0], std::make_pair(child, c.down));
        EXPECT_EQ(t[1], std::make_pair(child, c.up));
        auto down = Of(c.down);
        EXPECT_EQ(SHORT1FROMMP(down[0].mp1), 7); // window coordinates
        EXPECT_EQ(SHORT2FROMMP(down[0].mp1), 9);
    }
    Click(100 + 5, 100 + 5);
    ASSERT_TRUE(PumpUntilIdle());
    // The last pass of the loop left only button 3 traffic among the button messages, so this
    // entry comes from the click just made.
    EXPECT_EQ(Of(WM_BUTTON1DOWN).back().hwnd, top);
}

TEST_F(InputTest, SecondClickCloseInTimeAndPlaceIsADoubleClick) {
    DoubleClick(160, 130);
    DoubleClick(160, 130, 2);
    ASSERT_TRUE(PumpUntilIdle());
    // Button 2 starts again with a plain down although button 1 was just pressed at the same
    // place: presses pair up per button. The second release is an ordinary up message.
    std::vector<std::pair<HWND, ULONG>> expected = {
        {child, WM_BUTTON1DOWN},   {child, WM_BUTTON1UP},   {child, WM_BUTTON1DBLCLK},
        {child, WM_BUTTON1UP},     {child, WM_BUTTON2DOWN}, {child, WM_BUTTON2UP},
        {child, WM_BUTTON2DBLCLK}, {child, WM_BUTTON2UP}};
    EXPECT_EQ(Filtered({WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN,
                        WM_BUTTON2UP, WM_BUTTON2DBLCLK}),
              expected);
}

TEST_F(InputTest, ClicksApartInTimeOrPlaceStaySingle) {
    struct Press {
        int x;
        uint32_t timeMs;
    };
    // Far in time, far in place, then close to the one before: only the last pairs up.
    const Press presses[] = {{160, 1000}, {160, 1800}, {170, 1900}, {172, 2000}};
    for (const Press& p : presses) {
        // Events are built by hand because the test has to set timeMs itself. Press and release
        // share one time, so only the gaps between presses vary.
        for (auto kind : {os2::display::EventKind::ButtonDown, os2::display::EventKind::ButtonUp}) {
            os2::display::Event ev;
            ev.kind = kind;
            ev.x = p.x;
            ev.y = 130;
            ev.button = 1;
            ev.timeMs = p.timeMs;
            ev.window = Headless()->WindowAt(ev.x, ev.y);
            Headless()->PostEvent(ev);
        }
    }
    ASSERT_TRUE(PumpUntilIdle());
    // Press two comes 800 ms after press one, press three only 100 ms later but 10 pixels away,
    // and press four 100 ms later and 2 pixels away. That gives three plain downs and one double
    // click.
    EXPECT_EQ(Of(WM_BUTTON1DOWN).size(), 3u);
    EXPECT_EQ(Of(WM_BUTTON1DBLCLK).size(), 1u);
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
    ASSERT_TRUE(WinEnableWindow(top, FALSE));
    Click(160, 130); // the child of a disabled window
    Click(105, 105);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(Of(WM_BUTTON1DOWN).empty());
    ASSERT_TRUE(WinEnableWindow(top, TRUE));
    Click(160, 130);
    ASSERT_TRUE(PumpUntilIdle());
    // The log was not cleared after the first two clicks, so a count of one also shows that they
    // were dropped and not held back until top was enabled.
    EXPECT_EQ(Of(WM_BUTTON1DOWN).size(), 1u);
}

TEST_F(InputTest, KeysGoToTheFocusAndUnhandledOnesToTheOwner) {
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, child));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
    Log().clear();
    PressKey(VK_TAB);
    TypeChar('x', os2::display::ModShift);
    ASSERT_TRUE(PumpUntilIdle());
    // Each WM_CHAR reaches the child, and, left alone there, its owner.
    auto chars = Filtered({WM_CHAR});
    // Two keys, each with a press and a release, each seen by two windows, make eight. The child
    // was created with top as its owner, and top has no owner, so the chain ends there.
    ASSERT_EQ(chars.size(), 8u);
    for (size_t i = 0; i < chars.size(); i += 2) {
        EXPECT_EQ(chars[i].first, child);
        EXPECT_EQ(chars[i + 1].first, top);
    }
    // Child and owner entries alternate: 0 is Tab down at the child, 2 is Tab up and 4 is x down.
    // In mp2 the virtual key is the high half and the character the low half.
    auto t = Of(WM_CHAR);
    USHORT tabDown = SHORT1FROMMP(t[0].mp1);
    EXPECT_TRUE(tabDown & KC_VIRTUALKEY);
    EXPECT_FALSE(tabDown & KC_KEYUP);
    EXPECT_EQ(SHORT2FROMMP(t[0].mp2), VK_TAB);
    EXPECT_TRUE(SHORT1FROMMP(t[2].mp1) & KC_KEYUP);
    USHORT xDown = SHORT1FROMMP(t[4].mp1);
    EXPECT_TRUE(xDown & KC_CHAR);
    EXPECT_TRUE(xDown & KC_SHIFT);
    // Shift is reported as a flag and leaves the character as it was passed in.
    EXPECT_EQ(SHORT1FROMMP(t[4].mp2), 'x');
}

TEST_F(InputTest, ClickingActivatesTheTopLevelWindow) {
    HWND other = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE, 600, 100,
                                 100, 100, 0, HWND_TOP, 3, nullptr, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    Click(650, 150);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    Click(105, 105);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top);
    auto act = Of(WM_ACTIVATE);
    ASSERT_FALSE(act.empty());
    EXPECT_EQ(act.back().hwnd, top);
    // A nonzero low half of mp1 means the window is becoming active; losing activation sends the
    // same message with zero.
    EXPECT_TRUE(SHORT1FROMMP(act.back().mp1));
}

TEST_F(InputTest, AlarmRingsTheDisplayBell) {
    ClearBells();
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    auto bells = Bells();
    ASSERT_EQ(bells.size(), 2u);
    EXPECT_NE(bells[0].frequencyHz, bells[1].frequencyHz);
    EXPECT_GT(bells[0].durationMs, 0u);
}

} // namespace
