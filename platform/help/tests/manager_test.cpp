// The help manager through its API: instances, library search, help requests that end in
// HM_ERROR for want of a help table, panel display in the help window, and its closing.
#include "helpenv.h"
#include "helptest.h"
#include "viewer.h"

#include "display/headless/headless_driver.h"
#include "manager/libraries.h"
#include "testing/dialogs/dialogs.h"

#include <vector>

namespace {

using helptest::HeadlessSystem;

struct Received {
    HWND hwnd;
    ULONG msg;
    ULONG mp1;
};
std::vector<Received> Log;

MRESULT EXPENTRY AppWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == HM_ERROR || msg == HM_EXT_HELP_UNDEFINED)
        Log.push_back({hwnd, msg, ULONGFROMMP(mp1)});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class HelpManager : public HeadlessSystem {
  protected:
    void SetUp() override {
        HeadlessSystem::SetUp();
        Log.clear();
        WriteSystemFile("C:\\OS2\\HELP\\sample.hlp",
                        Library({MakePanel(100, "about", "About"),
                                 MakePanel(130, "ipthru", "IP Thru Chart", 40)}));
        WinRegisterClass(hab_, "HelpTestApp", AppWndProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "HelpTestApp", "App", 0, NULLHANDLE, 1,
                                    &client_);
        ASSERT_NE(client_, NULLHANDLE);
        WinSetWindowPos(frame_, HWND_TOP, 100, 400, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }

    HWND Create(const char* libraries, ULONG cb = HELPINIT_CB_32, ULONG* rc = nullptr) {
        HELPINIT init = {};
        init.cb = cb;
        init.ulReturnCode = 0xDEAD;
        init.phtHelpTable = HELPTABLE_RESOURCE(1);
        init.pszHelpWindowTitle = const_cast<PSZ>("Corvane Help");
        init.pszHelpLibraryName = const_cast<PSZ>(libraries);
        HWND instance = WinCreateHelpInstance(hab_, &init);
        if (rc)
            *rc = init.ulReturnCode;
        return instance;
    }

    HWND frame_ = NULLHANDLE;
    HWND client_ = NULLHANDLE;
};

TEST_F(HelpManager, InstanceCreationFindsLibrariesOrFailsWithACode) {
    struct Case {
        const char* names;
        ULONG cb;
        bool created;
        ULONG rc;
    } cases[] = {
        {"sample.hlp", HELPINIT_CB_32, true, 0},
        {"SAMPLE.HLP", HELPINIT_CB_32, true, 0}, // names are found whatever their case
        {"C:\\OS2\\HELP\\Sample.hlp", sizeof(HELPINIT), true, 0},
        {"  sample.hlp   sample.hlp ", HELPINIT_CB_32, true, 0},
        {"missing.hlp", HELPINIT_CB_32, false, HMERR_OPEN_LIB_FILE},
        {"sample.hlp missing.hlp", HELPINIT_CB_32, false, HMERR_OPEN_LIB_FILE},
        {"broken.hlp", HELPINIT_CB_32, false, HMERR_READ_LIB_FILE},
        {"sample.hlp", HELPINIT_CB_32 - 1, false, HMERR_INVALID_PARAMETER},
    };
    WriteSystemFile("C:\\OS2\\HELP\\broken.hlp", {'T', 'V', 'H', 'F', 1, 0});
    for (const Case& c : cases) {
        ULONG rc = 0;
        HWND instance = Create(c.names, c.cb, &rc);
        EXPECT_EQ(instance != NULLHANDLE, c.created) << c.names;
        EXPECT_EQ(rc, c.rc) << c.names;
        if (instance) {
            EXPECT_TRUE(WinDestroyHelpInstance(instance));
        }
    }
    EXPECT_EQ(WinCreateHelpInstance(hab_, nullptr), NULLHANDLE);
}

TEST_F(HelpManager, CurrentDirectoryComesBeforeTheHelpPath) {
    std::filesystem::path here = system.Scratch() / "unpacked";
    std::filesystem::create_directories(here);
    {
        std::ofstream out(here / "Local.HLP", std::ios::binary);
        std::vector<uint8_t> bytes = Library({MakePanel(7, "local", "Local")});
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(here);
    HWND instance = Create("local.hlp");
    std::filesystem::current_path(before);
    ASSERT_NE(instance, NULLHANDLE);
    WinAssociateHelpInstance(instance, client_);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(7),
                                    MPFROMSHORT(HM_RESOURCEID))),
              0);
    WinDestroyHelpInstance(instance);
}

// Every chart makes an instance of the same library: it is read once while they hold it, and
// afresh for a new instance once the file changes.
TEST_F(HelpManager, InstancesShareALibraryUntilItsFileChanges) {
    auto host = os2::dos::ToHostPath("C:\\OS2\\HELP\\sample.hlp");
    ASSERT_TRUE(host.has_value());
    HWND first = Create("sample.hlp");
    HWND second = Create("SAMPLE.HLP");
    ASSERT_NE(first, NULLHANDLE);
    ASSERT_NE(second, NULLHANDLE);
    auto shared = os2::help::LoadSharedHelpFile(host->path);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared.use_count(), 3); // the two instances' and this one
    EXPECT_EQ(os2::help::LoadSharedHelpFile(host->path), shared);

    WriteSystemFile("C:\\OS2\\HELP\\sample.hlp",
                    Library({MakePanel(100, "about", "About"), MakePanel(140, "cpu", "CPU")}));
    HWND third = Create("sample.hlp");
    ASSERT_NE(third, NULLHANDLE);
    ASSERT_TRUE(WinAssociateHelpInstance(first, client_));
    ASSERT_TRUE(WinAssociateHelpInstance(third, client_));
    auto display = [](HWND instance, SHORT id) {
        return LONGFROMMR(
            WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(id), MPFROMSHORT(HM_RESOURCEID)));
    };
    EXPECT_EQ(display(third, 140), 0);
    EXPECT_EQ(display(first, 140), HMERR_PANEL_NOT_FOUND); // keeps what it loaded
    EXPECT_EQ(display(first, 130), 0);
    EXPECT_NE(os2::help::LoadSharedHelpFile(host->path), shared);
    std::filesystem::path gone = host->path;
    EXPECT_EQ(os2::help::LoadSharedHelpFile(gone += ".gone"), nullptr);
    for (HWND instance : {first, second, third})
        WinDestroyHelpInstance(instance);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(HelpManager, AssociationIsFoundThroughParentsAndOwners) {
    HWND instance = Create("sample.hlp");
    ASSERT_NE(instance, NULLHANDLE);
    EXPECT_EQ(WinQueryHelpInstance(client_), NULLHANDLE);
    ASSERT_TRUE(WinAssociateHelpInstance(instance, frame_));
    EXPECT_EQ(WinQueryHelpInstance(frame_), instance);
    EXPECT_EQ(WinQueryHelpInstance(client_), instance); // through the parent

    HWND owned = WinCreateWindow(HWND_DESKTOP, "HelpTestApp", "", 0, 0, 0, 10, 10, frame_, HWND_TOP,
                                 7, nullptr, nullptr);
    EXPECT_EQ(WinQueryHelpInstance(owned), instance); // through the owner

    EXPECT_FALSE(WinAssociateHelpInstance(client_, frame_)); // not an instance
    EXPECT_TRUE(WinAssociateHelpInstance(NULLHANDLE, frame_));
    EXPECT_EQ(WinQueryHelpInstance(client_), NULLHANDLE);

    ASSERT_TRUE(WinAssociateHelpInstance(instance, frame_));
    EXPECT_TRUE(WinDestroyHelpInstance(instance));
    EXPECT_EQ(WinQueryHelpInstance(frame_), NULLHANDLE);
    EXPECT_FALSE(WinDestroyHelpInstance(instance));
    WinDestroyWindow(owned);
}

TEST_F(HelpManager, HelpRequestWithoutHelpTableEndsInHmError) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    WinSendMsg(client_, WM_HELP, MPFROMSHORT(1), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].hwnd, client_);
    EXPECT_EQ(Log[0].msg, (ULONG)HM_ERROR);
    EXPECT_EQ(Log[0].mp1, 0x2004u);

    // Without an instance in the chain a help request is dropped.
    WinAssociateHelpInstance(NULLHANDLE, client_);
    Log.clear();
    WinSendMsg(client_, WM_HELP, MPFROMSHORT(1), MPVOID);
    EXPECT_TRUE(Log.empty());
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, DisplayHelpShowsThePanelBesideTheWindow) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    WinSendMsg(client_, WM_HELP, MPVOID, MPVOID); // makes the client the one asking

    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(130),
                                    MPFROMSHORT(HM_RESOURCEID))),
              0);
    os2::help::HelpWindowState state;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    EXPECT_EQ(state.panelId, 130u);
    EXPECT_EQ(state.title, "Corvane Help - IP Thru Chart");
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(state.frame, &swp));
    EXPECT_EQ(swp.x, 300);          // right of the app frame (100 + 200)
    EXPECT_EQ(swp.y + swp.cy, 550); // top with the frame's top (400 + 150)
    EXPECT_TRUE(WinIsWindowVisible(state.frame));
    EXPECT_TRUE(os2::pm::PumpUntilIdle(5000));

    // The text is drawn: the client holds dark pixels on its white.
    int ox = 0, oy = 0;
    const os2::display::Surface* store = os2::pm::WindowStore(state.client, ox, oy);
    ASSERT_NE(store, nullptr);
    RECTL rc;
    WinQueryWindowRect(state.client, &rc);
    int dark = 0;
    for (int y = oy; y < oy + rc.yTop; ++y)
        for (int x = ox; x < ox + rc.xRight; ++x)
            if ((store->At(x, y) & 0xFF) < 0x80)
                ++dark;
    EXPECT_GT(dark, 50);

    // By name, and again in the same window.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMP("ABOUT"),
                                    MPFROMSHORT(HM_PANELNAME))),
              0);
    os2::help::HelpWindowState again;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, again));
    EXPECT_EQ(again.frame, state.frame);
    EXPECT_EQ(again.panelId, 100u);
    WinDestroyHelpInstance(instance);
    EXPECT_FALSE(WinIsWindow(hab_, state.frame));
}

// The help window goes beside its window and never over it while the screen has room: right,
// else left, else below, else above, else the widest side, narrowed to fit.
TEST_F(HelpManager, HelpWindowIsPlacedBesideItsWindowAndOnTheScreen) {
    struct Case {
        const char* name;
        RECTL app;  // x, y, cx, cy of the program's frame
        RECTL help; // x, y, cx, cy expected of the help window
        bool overlapAllowed;
    };
    const Case cases[] = {
        {"right of it, tops level", {100, 400, 200, 150}, {300, 230, 420, 320}, false},
        {"top-right frame: to its left", {724, 618, 300, 150}, {304, 448, 420, 320}, false},
        {"wide top-right frame: below it", {384, 383, 640, 385}, {384, 63, 420, 320}, false},
        {"wide bottom frame: above it", {0, 0, 1024, 400}, {0, 400, 420, 320}, false},
        {"room only at the side: narrowed", {0, 100, 700, 568}, {700, 348, 324, 320}, false},
        {"no room at all: still on the screen", {0, 0, 1024, 768}, {604, 448, 420, 320}, true},
    };
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinSetWindowPos(frame_, HWND_TOP, c.app.xLeft, c.app.yBottom, c.app.xRight, c.app.yTop,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW);
        HWND instance = Create("sample.hlp");
        ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
        WinSendMsg(client_, WM_HELP, MPVOID, MPVOID);
        WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
        os2::help::HelpWindowState state;
        ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
        SWP help;
        ASSERT_TRUE(WinQueryWindowPos(state.frame, &help));
        EXPECT_EQ(help.x, c.help.xLeft);
        EXPECT_EQ(help.y, c.help.yBottom);
        EXPECT_EQ(help.cx, c.help.xRight);
        EXPECT_EQ(help.cy, c.help.yTop);
        EXPECT_GE(help.x, 0);
        EXPECT_GE(help.y, 0);
        EXPECT_LE(help.x + help.cx, 1024);
        EXPECT_LE(help.y + help.cy, 768);
        if (!c.overlapAllowed) {
            bool apart = help.x >= c.app.xLeft + c.app.xRight || help.x + help.cx <= c.app.xLeft ||
                         help.y >= c.app.yBottom + c.app.yTop || help.y + help.cy <= c.app.yBottom;
            EXPECT_TRUE(apart) << "the help window covers its window";
        }
        WinDestroyHelpInstance(instance);
    }
}

// A box asks for help through its owner's instance; the help window, open beside the owner or
// not yet open, goes beside the box. Asked again by the same box, it stays where the user put it.
TEST_F(HelpManager, HelpAskedForInAnOwnedBoxGoesBesideTheBox) {
    auto apart = [](const SWP& a, const SWP& b) {
        return a.x >= b.x + b.cx || a.x + a.cx <= b.x || a.y >= b.y + b.cy || a.y + a.cy <= b.y;
    };
    // The program's window at the top right, its box at the bottom right.
    WinSetWindowPos(frame_, HWND_TOP, 378, 359, 646, 409, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    HWND box = WinCreateWindow(HWND_DESKTOP, "HelpTestApp", "Box", WS_VISIBLE, 578, 0, 446, 200,
                               client_, HWND_TOP, 200, nullptr, nullptr);
    ASSERT_NE(box, NULLHANDLE);
    SWP boxPos;
    WinQueryWindowPos(box, &boxPos);
    for (bool openBefore : {true, false}) {
        SCOPED_TRACE(openBefore ? "open beside the owner" : "not open");
        HWND instance = Create("sample.hlp");
        ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
        os2::help::HelpWindowState state;
        if (openBefore) {
            WinSendMsg(client_, WM_HELP, MPVOID, MPVOID);
            WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
            ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
            SWP beside;
            WinQueryWindowPos(state.frame, &beside);
            EXPECT_EQ(beside.x, 378); // below the owner, which leaves no room at its sides
            EXPECT_EQ(beside.y, 39);
            EXPECT_FALSE(apart(beside, boxPos)) << "the start of the fault: it covers the box";
        }
        Log.clear();
        WinSendMsg(box, WM_HELP, MPVOID, MPVOID);
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].hwnd, client_) << "the owner picks the panel";
        WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(130), MPFROMSHORT(HM_RESOURCEID));
        ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
        SWP help;
        WinQueryWindowPos(state.frame, &help);
        EXPECT_TRUE(apart(help, boxPos)) << "at " << help.x << "," << help.y;
        EXPECT_EQ(help.x + help.cx, boxPos.x); // to its left, the only side with room
        EXPECT_EQ(help.y, 0);

        WinSetWindowPos(state.frame, HWND_TOP, 10, 20, 0, 0, SWP_MOVE);
        WinSendMsg(box, WM_HELP, MPVOID, MPVOID);
        WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
        WinQueryWindowPos(state.frame, &help);
        EXPECT_EQ(help.x, 10);
        EXPECT_EQ(help.y, 20);
        WinDestroyHelpInstance(instance);
    }
    WinDestroyWindow(box);
}

TEST_F(HelpManager, PanelTheLibraryLacksAnswersAndReportsItsOwnCode) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(999),
                                    MPFROMSHORT(HM_RESOURCEID))),
              HMERR_PANEL_NOT_FOUND);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMP(nullptr),
                                    MPFROMSHORT(HM_PANELNAME))),
              HMERR_PANEL_NOT_FOUND);
    EXPECT_TRUE(os2::pm::PumpUntilIdle(5000));
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].msg, (ULONG)HM_ERROR);
    EXPECT_EQ(Log[0].mp1, (ULONG)HMERR_PANEL_NOT_FOUND);
    EXPECT_NE(Log[0].mp1, 0x2004u); // never the code that makes windows retry
    os2::help::HelpWindowState state;
    EXPECT_FALSE(os2::help::QueryHelpWindow(instance, state));
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, HelpWindowClosesByDismissEscAndCloseWithoutEndingTheProgram) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    auto show = [&] {
        WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
        os2::help::HelpWindowState state;
        EXPECT_TRUE(os2::help::QueryHelpWindow(instance, state));
        return state;
    };
    os2::help::HelpWindowState state;

    show();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISMISS_WINDOW, MPVOID, MPVOID)), FALSE);
    EXPECT_FALSE(os2::help::QueryHelpWindow(instance, state));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(instance, HM_DISMISS_WINDOW, MPVOID, MPVOID)), TRUE);

    state = show();
    WinSendMsg(state.client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
    EXPECT_FALSE(WinIsWindow(hab_, state.frame));

    state = show();
    WinPostMsg(state.frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
    EXPECT_TRUE(os2::pm::PumpUntilIdle(5000));
    EXPECT_FALSE(WinIsWindow(hab_, state.frame));
    EXPECT_FALSE(os2::pm::QuitSeen());
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, HelpWindowStaysUsableWhileABoxWaits) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(130), MPFROMSHORT(HM_RESOURCEID));
    os2::help::HelpWindowState help;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, help));
    auto* driver = os2::display::AsHeadless(os2::pm::CurrentDriver());
    bool enabled = false, closed = false, boxWaits = false;
    LONG scrolled = 0;
    os2::testing::DialogScript script;
    script.Answer([&](const os2::testing::ShownDialog& box) {
        enabled = WinIsWindowEnabled(help.frame);
        // The user turns to the help window, reads on with the keyboard and closes it.
        driver->HostActivate(os2::pm::DriverWindowOf(help.frame));
        os2::pm::PumpUntilIdle(2000);
        os2::testing::TypeKey(VK_PAGEDOWN);
        os2::pm::PumpUntilIdle(2000);
        os2::help::HelpWindowState now;
        if (os2::help::QueryHelpWindow(instance, now))
            scrolled = now.scrollTop;
        os2::testing::ClickWindow(WinWindowFromID(help.frame, FID_CLOSEBUTTON));
        os2::pm::PumpUntilIdle(2000);
        closed = !WinIsWindow(hab_, help.frame);
        boxWaits = WinIsWindowVisible(box.hwnd);
        WinPostMsg(WinWindowFromID(box.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame_, "Where?", "Where To Install?", 0, MB_OK),
              static_cast<ULONG>(MBID_OK));
    EXPECT_TRUE(enabled);
    EXPECT_GT(scrolled, 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxWaits);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame_) << "the box gives the activation back";
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, LongPanelScrollsWithinItsText) {
    HWND instance = Create("sample.hlp");
    ASSERT_TRUE(WinAssociateHelpInstance(instance, client_));
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(130), MPFROMSHORT(HM_RESOURCEID));
    os2::help::HelpWindowState state;
    ASSERT_TRUE(os2::help::QueryHelpWindow(instance, state));
    auto key = [&](USHORT vk) {
        WinSendMsg(state.client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk));
        os2::help::QueryHelpWindow(instance, state);
        return state.scrollTop;
    };
    EXPECT_EQ(key(VK_UP), 0); // already at the top
    int line = key(VK_DOWN);
    EXPECT_GT(line, 0);
    int page = key(VK_PAGEDOWN);
    EXPECT_GT(page, line);
    int end = key(VK_END);
    EXPECT_GT(end, page);
    EXPECT_EQ(key(VK_PAGEDOWN), end); // never past the end

    // Made taller at the end of the text, it scrolls back as far as the text's end allows.
    WinSetWindowPos(state.frame, NULLHANDLE, 0, 0, 420, 700, SWP_SIZE);
    os2::help::QueryHelpWindow(instance, state);
    EXPECT_LT(state.scrollTop, end);
    EXPECT_GT(state.scrollTop, 0);
    EXPECT_EQ(key(VK_HOME), 0);
    WinDestroyHelpInstance(instance);
}

TEST_F(HelpManager, ViewerShowsABookTopicAndQuitsWhenClosed) {
    WriteSystemFile("C:\\OS2\\BOOK\\guide.inf",
                    Library({MakePanel(0, "intro", "Intro"), MakePanel(0, "readme", "Read Me")},
                            os2::help::FileKind::Book));
    std::string error;
    EXPECT_EQ(os2::help::OpenHelpViewer(hab_, "guide.inf", "nosuch", &error), NULLHANDLE);
    EXPECT_NE(error.find("nosuch"), std::string::npos);
    EXPECT_EQ(os2::help::OpenHelpViewer(hab_, "absent.inf", "readme", &error), NULLHANDLE);

    HWND frame = os2::help::OpenHelpViewer(hab_, "GUIDE.INF", "README", &error);
    ASSERT_NE(frame, NULLHANDLE) << error;
    char title[128] = "";
    WinQueryWindowText(frame, sizeof title, title);
    EXPECT_STREQ(title, "Test - Read Me");
    EXPECT_FALSE(os2::pm::QuitSeen());
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
    EXPECT_TRUE(os2::pm::PumpUntilIdle(5000));
    EXPECT_TRUE(os2::pm::QuitSeen());
}

} // namespace
