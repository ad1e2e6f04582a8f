// A call that fails leaves the calling thread the error that WinGetLastError reports, and the
// answer clears it. The calls are the ones the programs make, each given a window that is gone.
#include "pm_testing.h"
#include "recorder.h"

#include <functional>

namespace {

using namespace os2::testing;

// Hands the handle of a destroyed window to one window call after another and checks that each
// gives its failure value and leaves PMERR_INVALID_HWND for the thread. The fixture creates a
// window and destroys it before the test body, keeping only the dead handle. The test is a table
// of lambdas that turn each call's own kind of failure, be it FALSE, zero, a null pointer or
// RGN_ERROR, into true. One loop runs the rows, reading the error before and after each call, so
// the rows don't depend on each other.
class ErrorTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        // The recorder class must be registered before the creation below can name it.
        pmtest::RegisterRecorder(hab);
        HWND w = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", WS_VISIBLE, 0, 0, 20, 20,
                                 0, HWND_TOP, 1, nullptr, nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the table never runs with a
        // handle that was not first valid and then destroyed.
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(WinDestroyWindow(w));
        // Stored only once the destruction has succeeded; until then the field stays zero.
        gone = w;
    }
    HWND gone = 0;
};

TEST_F(ErrorTest, ACallGivenAWindowThatIsGoneLeavesInvalidHwnd) {
    struct Case {
        const char* call;
        std::function<bool(HWND)> fails; // true when the call gave its failure value
    };
    // Real buffers for the calls that take one, so that the dead handle is the only thing wrong
    // with the arguments. The sizes passed below agree with them: 16 for the text and 4 for the
    // colour.
    RECTL r = {0, 0, 10, 10};
    SWP swp{};
    POINTL p{0, 0};
    ULONG colour = 0;
    char text[16];
    const Case cases[] = {
        // Creation, relatives, state.
        {"WinCreateWindow",
         [](HWND h) {
             // The dead handle stands in as the parent here, with no owner given, so the error can
             // only come from the parent.
             return WinCreateWindow(h, pmtest::kRecorderClass, "", 0, 0, 0, 5, 5, 0, HWND_TOP, 2,
                                    nullptr, nullptr) == 0;
         }},
        {"WinDestroyWindow", [](HWND h) { return !WinDestroyWindow(h); }},
        {"WinQueryWindow", [](HWND h) { return WinQueryWindow(h, QW_PARENT) == 0; }},
        {"WinWindowFromID", [](HWND h) { return WinWindowFromID(h, 1) == 0; }},
        {"WinIsChild", [](HWND h) { return !WinIsChild(h, HWND_DESKTOP); }},
        {"WinQueryClassName", [&](HWND h) { return WinQueryClassName(h, 16, text) == 0; }},
        {"WinSubclassWindow",
         [](HWND h) { return WinSubclassWindow(h, WinDefWindowProc) == nullptr; }},
        {"WinIsWindowVisible", [](HWND h) { return !WinIsWindowVisible(h); }},
        {"WinIsWindowEnabled", [](HWND h) { return !WinIsWindowEnabled(h); }},
        {"WinEnableWindow", [](HWND h) { return !WinEnableWindow(h, TRUE); }},
        {"WinSetFocus", [](HWND h) { return !WinSetFocus(HWND_DESKTOP, h); }},
        {"WinSetActiveWindow", [](HWND h) { return !WinSetActiveWindow(HWND_DESKTOP, h); }},
        // Position and size.
        {"WinSetWindowPos", [](HWND h) { return !WinSetWindowPos(h, 0, 0, 0, 5, 5, SWP_SIZE); }},
        {"WinShowWindow", [](HWND h) { return !WinShowWindow(h, TRUE); }},
        {"WinQueryWindowPos", [&](HWND h) { return !WinQueryWindowPos(h, &swp); }},
        {"WinQueryWindowRect", [&](HWND h) { return !WinQueryWindowRect(h, &r); }},
        {"WinMapWindowPoints", [&](HWND h) { return !WinMapWindowPoints(h, HWND_DESKTOP, &p, 1); }},
        {"WinCalcFrameRect", [&](HWND h) { return !WinCalcFrameRect(h, &r, TRUE); }},
        // Window words, text, presentation parameters.
        {"WinSetWindowPtr", [](HWND h) { return !WinSetWindowPtr(h, 0, nullptr); }},
        {"WinQueryWindowPtr", [](HWND h) { return WinQueryWindowPtr(h, 0) == nullptr; }},
        {"WinSetWindowULong", [](HWND h) { return !WinSetWindowULong(h, 0, 1); }},
        {"WinQueryWindowULong", [](HWND h) { return WinQueryWindowULong(h, QWL_STYLE) == 0; }},
        {"WinSetWindowBits", [](HWND h) { return !WinSetWindowBits(h, QWL_STYLE, 0, 1); }},
        {"WinQueryWindowUShort", [](HWND h) { return WinQueryWindowUShort(h, QWS_ID) == 0; }},
        {"WinSetWindowText", [](HWND h) { return !WinSetWindowText(h, "x"); }},
        {"WinQueryWindowText", [&](HWND h) { return WinQueryWindowText(h, 16, text) == 0; }},
        {"WinQueryWindowTextLength", [](HWND h) { return WinQueryWindowTextLength(h) == 0; }},
        {"WinSetPresParam",
         [&](HWND h) { return !WinSetPresParam(h, PP_FOREGROUNDCOLOR, 4, &colour); }},
        {"WinQueryPresParam",
         [&](HWND h) {
             return WinQueryPresParam(h, PP_FOREGROUNDCOLOR, 0, nullptr, 4, &colour, 0) == 0;
         }},
        // Painting.
        {"WinInvalidateRect", [](HWND h) { return !WinInvalidateRect(h, nullptr, TRUE); }},
        {"WinInvalidateRegion", [](HWND h) { return !WinInvalidateRegion(h, 0, TRUE); }},
        {"WinValidateRect", [](HWND h) { return !WinValidateRect(h, nullptr, TRUE); }},
        {"WinGetPS", [](HWND h) { return WinGetPS(h) == 0; }},
        {"WinBeginPaint", [](HWND h) { return WinBeginPaint(h, 0, nullptr) == 0; }},
        {"WinScrollWindow",
         [](HWND h) {
             // Failure is RGN_ERROR here, not FALSE or zero, so it is compared by name.
             return WinScrollWindow(h, 1, 0, nullptr, nullptr, 0, nullptr, 0) == RGN_ERROR;
         }},
        // Messages and timers.
        {"WinPostMsg", [](HWND h) { return !WinPostMsg(h, WM_USER, MPVOID, MPVOID); }},
        {"WinSendMsg", [](HWND h) { return WinSendMsg(h, WM_USER, MPVOID, MPVOID) == nullptr; }},
        {"WinStartTimer", [&](HWND h) { return WinStartTimer(hab, h, 1, 100) == 0; }},
        {"WinStopTimer", [&](HWND h) { return !WinStopTimer(hab, h, 1); }},
    };
    for (const Case& c : cases) {
        // Reading the error clears it, so whatever an earlier row left cannot pass for this row's
        // error.
        WinGetLastError(hab);
        // The failure value is checked before the error is read, and the call's name is printed
        // since all rows share these lines.
        EXPECT_TRUE(c.fails(gone)) << c.call;
        EXPECT_EQ(WinGetLastError(hab), static_cast<ULONG>(PMERR_INVALID_HWND)) << c.call;
        // The second read must give zero, because the first one took the error away.
        EXPECT_EQ(WinGetLastError(hab), 0u) << c.call << ": the answer clears it";
    }
}

} // namespace
