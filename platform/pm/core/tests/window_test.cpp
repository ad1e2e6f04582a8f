// Window lifetime and records: creation and its abort, destruction order, relatives, window
// words, text, classes.
#include "pm_testing.h"
#include "recorder.h"

namespace {

using namespace os2::testing;
using pmtest::Filtered;
using pmtest::Log;

// Checks what creating, changing and destroying windows does to their records and which messages
// it sends. The windows are of the recorder class, registered in the set-up, whose log the tests
// read through Log and Filtered. Tests that look at the messages of one step clear the log just
// before it, since creation has already filled it.
class WindowTest : public PmTest {
  protected:
    void SetUp() override {
        PmTest::SetUp();
        pmtest::RegisterRecorder(hab);
    }
    // The text is more than a title: "abort" is what the creation test passes to have the window
    // refused.
    HWND Make(HWND parent, ULONG id, const char* text = "", ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, pmtest::kRecorderClass, text, style, 0, 0, 20, 20, 0,
                               HWND_TOP, id, nullptr, nullptr);
    }
};

TEST_F(WindowTest, CreateSendsCreateInsideTheCallAndShowsAfterwards) {
    HWND w = Make(HWND_DESKTOP, 1);
    ASSERT_NE(w, 0u);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front().msg, static_cast<ULONG>(WM_CREATE));
    auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(Log().front().mp2));
    ASSERT_NE(cs, nullptr);
    // WM_SIZE is in the filter to show that creation sends none.
    EXPECT_EQ(Filtered({WM_CREATE, WM_SHOW, WM_SIZE}),
              (std::vector<std::pair<HWND, ULONG>>{{w, WM_CREATE}, {w, WM_SHOW}}));
    EXPECT_TRUE(WinIsWindowVisible(w));
}

TEST_F(WindowTest, TrueFromCreateAbortsTheWindow) {
    EXPECT_EQ(Make(HWND_DESKTOP, 1, "abort"), 0u);
    auto t = Filtered({WM_CREATE, WM_DESTROY});
    ASSERT_EQ(t.size(), 2u);
    // Make returned 0, so the log is the only place to learn the handle the window had.
    EXPECT_FALSE(WinIsWindow(hab, t[0].first));
}

TEST_F(WindowTest, DestroyGoesToTheWindowThenItsChildren) {
    HWND top = Make(HWND_DESKTOP, 1);
    HWND a = Make(top, 2), b = Make(top, 3);
    HWND aa = Make(a, 4);
    Log().clear();
    ASSERT_TRUE(WinDestroyWindow(top));
    auto t = Filtered({WM_DESTROY});
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].first, top);
    // Each parent hears of it before its own children.
    auto pos = [&](HWND h) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].first == h)
                return i;
        return t.size();
    };
    EXPECT_LT(pos(a), pos(aa));
    // pos gives t.size() for a window it does not find, so this says only that b was told; its
    // order against a and aa is left open.
    EXPECT_LT(pos(b), t.size());
    for (HWND h : {top, a, b, aa})
        EXPECT_FALSE(WinIsWindow(hab, h));
}

TEST_F(WindowTest, RelativesAndIds) {
    HWND top = Make(HWND_DESKTOP, 1);
    HWND first = Make(top, 10), second = Make(top, 20);
    EXPECT_EQ(WinQueryWindow(first, QW_PARENT), top);
    EXPECT_EQ(WinQueryWindow(top, QW_TOP), second); // the newest child is on top
    EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
    // QW_NEXT goes down the stack, and the older child is at the bottom.
    EXPECT_EQ(WinQueryWindow(first, QW_NEXT), 0u);
    EXPECT_EQ(WinWindowFromID(top, 10), first);
    EXPECT_EQ(WinWindowFromID(top, 30), 0u);
    EXPECT_EQ(WinQueryWindowUShort(second, QWS_ID), 20);
    EXPECT_TRUE(WinIsChild(first, top));
    EXPECT_FALSE(WinIsChild(top, first));
    EXPECT_EQ(WinQueryAnchorBlock(first), hab);
}

TEST_F(WindowTest, WindowWordsHoldAPointerInFourBytes) {
    HWND w = Make(HWND_DESKTOP, 1);
    int record = 0;
    ASSERT_TRUE(WinSetWindowPtr(w, 0, &record));
    EXPECT_EQ(WinQueryWindowPtr(w, 0), &record);
    EXPECT_FALSE(WinSetWindowPtr(w, 4, &record)); // beyond the 4 bytes registered
    EXPECT_FALSE(WinSetWindowULong(w, 2, 1));     // not on a slot boundary
}

TEST_F(WindowTest, RegisteringAgainIsHarmless) {
    // Made before the class is registered again, to show that existing windows live through it.
    HWND before = Make(HWND_DESKTOP, 1);
    pmtest::RegisterRecorder(hab);
    HWND after = Make(HWND_DESKTOP, 2);
    EXPECT_NE(after, 0u);
    EXPECT_TRUE(WinIsWindow(hab, before));
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1,
                              nullptr, nullptr),
              0u);
}

TEST_F(WindowTest, TextAndItsLength) {
    HWND w = Make(HWND_DESKTOP, 1, "Mem/Swap");
    EXPECT_EQ(WinQueryWindowTextLength(w), 8);
    char buf[5];
    // Five bytes hold four characters and the terminator, and the count returned leaves the
    // terminator out.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 4); // truncated, terminated
    EXPECT_STREQ(buf, "Mem/");
    ASSERT_TRUE(WinSetWindowText(w, "IP Thru"));
    EXPECT_EQ(WinQueryWindowTextLength(w), 7);
}

TEST_F(WindowTest, PositionSizeAndMapping) {
    HWND top = Make(HWND_DESKTOP, 1);
    ASSERT_TRUE(WinSetWindowPos(top, 0, 100, 200, 300, 150, SWP_MOVE | SWP_SIZE));
    HWND child = Make(top, 2);
    ASSERT_TRUE(WinSetWindowPos(child, 0, 10, 20, 30, 40, SWP_MOVE | SWP_SIZE));
    Log().clear();
    // Without SWP_MOVE the zeros for x and y are ignored; the mapping below relies on the child
    // still being at (10, 20).
    ASSERT_TRUE(WinSetWindowPos(child, 0, 0, 0, 35, 40, SWP_SIZE));
    auto sizes = Filtered({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    // The low half of mp2 is the new width. Reading it from the back of the log needs WM_SIZE to
    // be the last message recorded.
    EXPECT_EQ(SHORT1FROMMP(Log().back().mp2), 35);
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(child, &r));
    EXPECT_EQ(r.xRight, 35);
    POINTL p{1, 2};
    // The offsets add up through both windows: 100 + 10 + 1 = 111 and 200 + 20 + 2 = 222.
    ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, &p, 1));
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 222);
    // This is (5, 10) within the child, whose corner is at (110, 220) on the desktop. TRUE makes
    // the search go on below the top level.
    POINTL at{115, 230};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, TRUE), child);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
}

TEST_F(WindowTest, PresentationParametersAreInheritedFromTheOwner) {
    HWND owner = Make(HWND_DESKTOP, 1);
    // Both windows are children of the desktop, so the font can reach this one only through its
    // owner.
    HWND owned = WinCreateWindow(HWND_DESKTOP, pmtest::kRecorderClass, "", 0, 0, 0, 5, 5, owner,
                                 HWND_TOP, 2, nullptr, nullptr);
    const char font[] = "36.Tms Rmn";
    ASSERT_TRUE(WinSetPresParam(owner, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font)));
    char buf[32] = {0};
    ULONG id = 0;
    // The size counts the terminator: 10 characters and one more make 11.
    EXPECT_EQ(WinQueryPresParam(owned, PP_FONTNAMESIZE, 0, &id, sizeof buf, buf, 0), sizeof font);
    EXPECT_EQ(id, static_cast<ULONG>(PP_FONTNAMESIZE));
    EXPECT_STREQ(buf, font);
    EXPECT_EQ(WinQueryPresParam(owned, PP_FONTNAMESIZE, 0, &id, sizeof buf, buf, QPF_NOINHERIT),
              0u);
}

} // namespace
