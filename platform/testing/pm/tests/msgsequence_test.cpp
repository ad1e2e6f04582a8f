// The message recorder: how each message came is told apart, and a table matches only the
// sequence it states, in order, parameters and all, optional lines aside.
#include "msgsequence.h"
#include "pm_testing.h"

namespace {

using namespace os2::testing;

constexpr ULONG kHandled = WM_USER + 1; // answered by the procedure; the rest go on

MRESULT EXPENTRY Plain(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kHandled)
        return MRFROMSHORT(TRUE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MessageSequence : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        WinRegisterClass(hab, "Plain", Plain, 0, 0);
        window = WinCreateWindow(HWND_OBJECT, "Plain", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                                 nullptr);
        other = WinCreateWindow(HWND_OBJECT, "Plain", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 2, nullptr,
                                nullptr);
    }
    HWND window = 0, other = 0;
};

TEST_F(MessageSequence, TellsSentPostedAndDefaultApartForTheWindowsWatched) {
    MessageRecorder recorder({window}, {kHandled, WM_USER + 2});
    WinSendMsg(window, kHandled, MPFROMSHORT(1), MPVOID);
    WinPostMsg(window, WM_USER + 2, MPFROMSHORT(2), MPFROMSHORT(3));
    WinSendMsg(other, kHandled, MPVOID, MPVOID);     // not watched
    WinSendMsg(window, WM_USER + 3, MPVOID, MPVOID); // not asked for
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_TRUE(recorder.Matches({
        {window, kHandled, Delivery::Sent, MPFROMSHORT(1), MPVOID},
        {window, WM_USER + 2, Delivery::Posted, MPFROMSHORT(2), MPFROMSHORT(3)},
        {window, WM_USER + 2, Delivery::Default},
    }));
}

TEST_F(MessageSequence, ATableMatchesOnlyWhatWasHeard) {
    MessageRecorder recorder({window, other});
    WinSendMsg(window, kHandled, MPFROMSHORT(1), MPVOID);
    WinSendMsg(other, kHandled, MPVOID, MPVOID);
    const Expected first{window, kHandled, Delivery::Sent, MPFROMSHORT(1)};
    const Expected second{other, kHandled, Delivery::Sent};
    struct Case {
        std::vector<Expected> table;
        bool matches;
    } cases[] = {
        {{first, second}, true},
        {{first, {window, WM_USER + 9, Delivery::Sent, {}, {}, true}, second}, true}, // optional
        {{second, first}, false},                                                     // order
        {{first}, false},                                                      // one more heard
        {{first, second, {other, kHandled, Delivery::Sent}}, false},           // one missing
        {{{window, kHandled, Delivery::Posted}, second}, false},               // how it came
        {{{window, kHandled, Delivery::Sent, MPFROMSHORT(2)}, second}, false}, // a parameter
        {{first, {window, kHandled, Delivery::Sent}}, false},                  // the window
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(static_cast<bool>(recorder.Matches(cases[i].table)), cases[i].matches)
            << "case " << i;
}

} // namespace
