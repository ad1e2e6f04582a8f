// The X11 display on a real X server (Xvfb, started per test): what other X clients see of our
// windows (names, class, task-bar state, decorations, place, pels), and what the driver reports
// of what they do (moves, close requests, input, a lost connection).
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "display/driver.h"
#include "display/tests/observer.h"
#include "display/tests/pumping.h"
#include "display/tests/xserver.h"
#include "os2pm.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace os2::display;
using os2::display::xtest::HaveXvfb;
using os2::display::xtest::XServer;

namespace {

// Xlib's Expose macro hides the event kind of that name.
#pragma push_macro("Expose")
#undef Expose
constexpr EventKind kExposed = EventKind::Expose;
#pragma pop_macro("Expose")

using os2::display::testing::Eventually;
using os2::display::testing::NextOfKind;
using os2::display::testing::Observer;

Surface TwoColourStore(int w, int h) {
    Surface s;
    s.Resize(w, h, 0x0000FF);
    for (int x = 0; x < w; ++x)
        s.Row(h - 1)[x] = 0xFF0000; // PM's top row red
    return s;
}

class X11Display : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<XServer>();
        ASSERT_TRUE(server_->Running());
        std::string error;
        driver_ = CreateX11Driver(error);
        ASSERT_TRUE(driver_) << error;
    }
    WindowId Show(const std::string& title, Rect r, TaskList list = TaskList::Hidden) {
        WindowId id = driver_->CreateTopLevel({r, title, "tavtest", list});
        driver_->SetVisible(id, true);
        driver_->Present(id, TwoColourStore(r.cx, r.cy), {{0, 0, r.cx, r.cy}});
        // Shown once another client sees its top row.
        Observer o;
        EXPECT_TRUE(Eventually(*driver_, [&] {
            Window w = o.Find(title);
            return w && o.Pel(w, 0, 0) == 0xFF0000u;
        }));
        return id;
    }
    std::unique_ptr<XServer> server_;
    std::unique_ptr<Driver> driver_;
};

} // namespace

TEST(X11DisplayOpen, NoDisplayGivesNullWithAReason) {
    setenv("DISPLAY", ":987", 1);
    std::string error;
    EXPECT_EQ(CreateX11Driver(error), nullptr);
    EXPECT_NE(error.find(":987"), std::string::npos) << error;
}

TEST_F(X11Display, OtherClientsSeeNameClassTaskBarStateAndNoDecorations) {
    EXPECT_EQ(driver_->ScreenWidth(), 320);
    EXPECT_EQ(driver_->ScreenHeight(), 240);
    Show("CPU/Swap", {10, 20, 100, 50}, TaskList::Listed);
    Show("Statistics \xE2\x80\x94 IP", {0, 0, 30, 30}, TaskList::Hidden);
    Observer o;
    Window listed = o.Find("CPU/Swap");
    Window hidden = o.Find("Statistics \xE2\x80\x94 IP");
    ASSERT_NE(listed, 0u);
    ASSERT_NE(hidden, 0u);

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(o.dpy, listed, &name));
    EXPECT_STREQ(name, "CPU/Swap");
    XFree(name);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(o.dpy, listed, &hint));
    EXPECT_STREQ(hint.res_name, "tavtest");
    EXPECT_STREQ(hint.res_class, "Tavtest");
    XFree(hint.res_name);
    XFree(hint.res_class);

    EXPECT_EQ(o.Property(listed, "_NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
    EXPECT_NE(o.Property(hidden, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"),
              std::string::npos);
    // No decorations; moved, minimized and closed only.
    EXPECT_EQ(o.Property(listed, "_MOTIF_WM_HINTS"), "3 44 0 0 0 ");
    EXPECT_EQ(o.Property(listed, "_NET_WM_PID"), std::to_string(getpid()) + " ");

    // Every size one after the other; an image short of pixels is left out.
    driver_->SetIcon(1, {{2, 1, {0xFF112233u, 0x80445566u}}, {2, 2, {1}}, {1, 1, {0xFF000001u}}});
    const std::string icon = "2 1 " + std::to_string(static_cast<int32_t>(0xFF112233u)) + " " +
                             std::to_string(static_cast<int32_t>(0x80445566u)) + " 1 1 " +
                             std::to_string(static_cast<int32_t>(0xFF000001u)) + " ";
    EXPECT_TRUE(Eventually(*driver_, [&] { return o.Property(listed, "_NET_WM_ICON") == icon; }))
        << o.Property(listed, "_NET_WM_ICON"); // Xlib sign-extends 32-bit items

    driver_->SetTitle(1, "Mem/Swap");
    EXPECT_TRUE(Eventually(*driver_, [&] { return o.Find("Mem/Swap") == listed; }));
}

TEST_F(X11Display, PlacedWithYFlippedAndShownTopRowFirst) {
    WindowId id = Show("Placed", {10, 20, 100, 50});
    Observer o;
    Window w = o.Find("Placed");
    ASSERT_NE(w, 0u);
    XWindowAttributes attrs;
    XGetWindowAttributes(o.dpy, w, &attrs);
    EXPECT_EQ(attrs.x, 10);
    EXPECT_EQ(attrs.y, 240 - (20 + 50));
    EXPECT_EQ(attrs.width, 100);
    EXPECT_EQ(o.Pel(w, 5, 0), 0xFF0000u); // PM's top row is X's first
    EXPECT_EQ(o.Pel(w, 5, 49), 0x0000FFu);

    // Only the dirty part is shown anew.
    Surface store = TwoColourStore(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            store.Row(y)[x] = 0x00FF00;
    driver_->Present(id, store, {{0, 0, 1, 1}});
    EXPECT_TRUE(Eventually(*driver_, [&] { return o.Pel(w, 0, 49) == 0x00FF00u; }));
    EXPECT_EQ(o.Pel(w, 1, 49), 0x0000FFu);

    driver_->SetGeometry(id, {50, 0, 100, 50});
    EXPECT_TRUE(Eventually(*driver_, [&] {
        XGetWindowAttributes(o.dpy, w, &attrs);
        return attrs.x == 50 && attrs.y == 190;
    }));

    driver_->SetVisible(id, false);
    EXPECT_TRUE(Eventually(*driver_, [&] {
        XGetWindowAttributes(o.dpy, w, &attrs);
        return attrs.map_state == IsUnmapped;
    }));
}

// The driver keeps no picture of its own: an exposure is reported, once for a series, and
// the store presented again repairs the window.
// Another client's window covers ours for a moment and goes: the server repairs what it
// covered from the picture it keeps, with no present of ours; a window never presented asks.
TEST_F(X11Display, ExposuresAreRepairedFromTheServersPictureOrReported) {
    Show("Covered", {0, 0, 100, 50});
    Observer o;
    Window w = o.Find("Covered");
    ASSERT_NE(w, 0u);
    auto cover = [&](int y) {
        Window c =
            XCreateSimpleWindow(o.dpy, DefaultRootWindow(o.dpy), 0, y, 100, 50, 0, 0, 0xFFFFFF);
        XMapRaised(o.dpy, c);
        XSync(o.dpy, False);
        return c;
    };
    Window c = cover(190);
    ASSERT_NE(o.Pel(w, 5, 30), 0x0000FFu); // the cover's pels are there now
    XDestroyWindow(o.dpy, c);
    XSync(o.dpy, False);
    EXPECT_TRUE(Eventually(
        *driver_, [&] { return o.Pel(w, 5, 0) == 0xFF0000u && o.Pel(w, 5, 30) == 0x0000FFu; }));
    Event e;
    EXPECT_FALSE(NextOfKind(*driver_, kExposed, e, 300));

    WindowId bare = driver_->CreateTopLevel({{120, 0, 100, 50}, "Bare", "tavtest"});
    driver_->SetVisible(bare, true);
    ASSERT_TRUE(NextOfKind(*driver_, kExposed, e));
    EXPECT_EQ(e.window, bare);
    driver_->Present(bare, TwoColourStore(100, 50), {{0, 0, 100, 50}});
    Window b = o.Find("Bare");
    EXPECT_TRUE(Eventually(*driver_, [&] { return b && o.Pel(b, 5, 30) == 0x0000FFu; }));
}

// A scroll moves the pels inside the server: after it, only the new column is presented, and
// every pel of the window is the store's, also where another window covered the source.
TEST_F(X11Display, AScrollMovesTheServersPictureAndTheWindowShowsTheStore) {
    const int cx = 60, cy = 20;
    WindowId id = driver_->CreateTopLevel({{0, 0, cx, cy}, "Strip", "tavtest"});
    driver_->SetVisible(id, true);
    Surface store;
    store.Resize(cx, cy, 0);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            store.Row(y)[x] = static_cast<uint32_t>(x * 4 << 16 | y * 8);
    driver_->Present(id, store, {{0, 0, cx, cy}});
    Observer o;
    Window w = 0;
    ASSERT_TRUE(Eventually(*driver_, [&] { return (w = o.Find("Strip")) != 0; }));
    Window c = XCreateSimpleWindow(o.dpy, DefaultRootWindow(o.dpy), 30, 0, 10, cy, 0, 0, 0xFFFFFF);
    XMapRaised(o.dpy, c);
    XSync(o.dpy, False);
    for (int step = 0; step < 3; ++step) {
        const Rect strip{1, 1, cx - 2, cy - 2};
        ASSERT_TRUE(driver_->Scroll(id, strip, -1, 0));
        store.Move(strip, -1, 0);
        for (int y = 1; y < cy - 1; ++y)
            store.Row(y)[cx - 2] = 0x00FF00u + static_cast<uint32_t>(step);
        driver_->Present(id, store, {{cx - 2, 1, 1, cy - 2}});
    }
    XDestroyWindow(o.dpy, c);
    XSync(o.dpy, False);
    auto same = [&] {
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (o.Pel(w, x, cy - 1 - y) != store.At(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(Eventually(*driver_, same));
    EXPECT_FALSE(driver_->Scroll(id, {cx - 5, 0, 10, 5}, 0, 0)) << "an area outside the store";
}

// Pictures larger than one band of the reused image arrive whole, every row in its place.
namespace {

// Whether this process has a shared-memory segment mapped: the server reads pictures from it.
bool SharedSegmentMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/SYSV") != std::string::npos)
            return true;
    return false;
}

// KiB of the shared segment in memory, as the process's smaps counts them.
long SharedSegmentResidentKiB() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool segment = false;
    long kib = 0;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos)
            segment = line.find("/SYSV") != std::string::npos;
        else if (segment && line.rfind("Rss:", 0) == 0)
            kib += std::stol(line.substr(4));
    }
    return kib;
}

// A picture of more bands than the shared ring holds: all its puts are written before the
// server reads any, so the ring must not start over on rows still unread.
WindowId ExpectLargePictureWhole(Driver& driver, const char* title = "Large") {
    const int cx = 300, cy = 240; // 54 rows to a band, five bands
    WindowId id = driver.CreateTopLevel({{0, 0, cx, cy}, title, "tavtest", TaskList::Hidden});
    driver.SetVisible(id, true);
    Surface store;
    store.Resize(cx, cy, 0);
    auto colour = [](int y) { return static_cast<uint32_t>(0x100 * y + 0x10000 * (y % 7) + 1); };
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            store.Row(y)[x] = colour(y);
    driver.Present(id, store, {{0, 0, cx, cy}});
    Observer o;
    Window w = 0;
    EXPECT_TRUE(Eventually(driver, [&] { return (w = o.Find(title)) != 0; }));
    for (int row : {0, 53, 54, 55, 120, 216, cy - 1}) // X rows, top first, across band borders
        EXPECT_TRUE(Eventually(driver, [&] {
            return o.Pel(w, cx - 1, row) == colour(cy - 1 - row) &&
                   o.Pel(w, 0, row) == colour(cy - 1 - row);
        })) << row;
    return id;
}

} // namespace

TEST_F(X11Display, LargePicturesArriveWholeInBandsThroughSharedMemory) {
    ExpectLargePictureWhole(*driver_);
    EXPECT_TRUE(SharedSegmentMapped());
}

// The ring's pages are given back by the first present that needs none of them, and the
// ring still serves the large pictures after.
TEST_F(X11Display, TheSharedRingsPagesGoBackWhenOnlySmallPicturesFollow) {
    WindowId large = ExpectLargePictureWhole(*driver_);
    EXPECT_GT(SharedSegmentResidentKiB(), 0);
    driver_->Present(large, TwoColourStore(300, 240), {{0, 0, 10, 10}});
    EXPECT_EQ(SharedSegmentResidentKiB(), 0);
    ExpectLargePictureWhole(*driver_, "Large again");
    EXPECT_GT(SharedSegmentResidentKiB(), 0);
}

TEST(X11DisplayWithoutSharedMemory, LargePicturesArriveWholeThroughTheConnection) {
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server("320x240x24", "MIT-SHM");
    ASSERT_TRUE(server.Running());
    std::string error;
    auto driver = CreateX11Driver(error);
    ASSERT_TRUE(driver) << error;
    ExpectLargePictureWhole(*driver);
    EXPECT_FALSE(SharedSegmentMapped());
}

TEST_F(X11Display, MovesByOthersAndCloseRequestsAreReported) {
    WindowId id = Show("Moved", {10, 20, 100, 50});
    Observer o;
    Window w = o.Find("Moved");
    ASSERT_NE(w, 0u);
    XMoveWindow(o.dpy, w, 30, 40); // as `xdotool windowmove` does
    XFlush(o.dpy);
    Event e;
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Moved, e));
    EXPECT_EQ(e.window, id);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, 240 - (40 + 50));
    EXPECT_FALSE(e.hostPlaced) << "without a window manager a move is asked by the user";

    // Our own placement is no move of the host's.
    driver_->SetGeometry(id, {0, 0, 100, 50});
    EXPECT_FALSE(NextOfKind(*driver_, EventKind::Moved, e, 300));

    XEvent close = o.Protocol(w, "WM_DELETE_WINDOW");
    o.Send(w, close, NoEventMask);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::CloseRequest, e));
    EXPECT_EQ(e.window, id);
}

TEST_F(X11Display, AWindowManagersPingIsAnsweredWhileTheLoopRuns) {
    Show("Pinged", {10, 20, 100, 50});
    Observer o;
    Window w = o.Find("Pinged");
    ASSERT_NE(w, 0u);
    EXPECT_NE(o.Property(w, "WM_PROTOCOLS").find("_NET_WM_PING"), std::string::npos);
    Window root = DefaultRootWindow(o.dpy);
    XSelectInput(o.dpy, root, SubstructureNotifyMask); // where the answer goes
    XEvent ping = o.Protocol(w, "_NET_WM_PING");
    ping.xclient.data.l[1] = 4711; // the window manager's time
    ping.xclient.data.l[2] = static_cast<long>(w);
    o.Send(w, ping, NoEventMask);
    XEvent pong{};
    auto answered = [&] {
        return XCheckTypedWindowEvent(o.dpy, root, ClientMessage, &pong) == True;
    };
    ASSERT_TRUE(Eventually(*driver_, answered));
    EXPECT_EQ(pong.xclient.data.l[0], ping.xclient.data.l[0]);
    EXPECT_EQ(pong.xclient.data.l[1], 4711);
    EXPECT_EQ(static_cast<Window>(pong.xclient.data.l[2]), w);
}

TEST_F(X11Display, InputIsTranslated) {
    WindowId id = Show("Input", {10, 20, 100, 50});
    Observer o;
    Window w = o.Find("Input");
    ASSERT_NE(w, 0u);
    // Activating a window gives it the keyboard.
    driver_->Activate(id);
    EXPECT_TRUE(Eventually(*driver_, [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(o.dpy, &focus, &revert);
        return focus == w;
    }));
    // Also when it is shown and activated at once, as a new dialog is.
    WindowId dialog = driver_->CreateTopLevel({{50, 50, 40, 40}, "Dialog", "t", TaskList::Hidden});
    driver_->SetVisible(dialog, true);
    driver_->Activate(dialog);
    EXPECT_TRUE(Eventually(*driver_, [&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(o.dpy, &focus, &revert);
        return focus && focus == o.Find("Dialog");
    }));
    driver_->DestroyTopLevel(dialog);

    struct Case {
        unsigned xButton;
        int pmButton;
    } buttons[] = {{Button1, 1}, {Button3, 2}, {Button2, 3}};
    for (const Case& c : buttons) {
        XEvent ev{};
        ev.xbutton.type = ButtonPress;
        ev.xbutton.window = w;
        ev.xbutton.root = DefaultRootWindow(o.dpy);
        ev.xbutton.button = c.xButton;
        ev.xbutton.x = 5;
        ev.xbutton.y = 6;
        ev.xbutton.x_root = 15;
        ev.xbutton.y_root = 176;
        ev.xbutton.state = ShiftMask;
        ev.xbutton.same_screen = True;
        o.Send(w, ev, ButtonPressMask);
        Event e;
        ASSERT_TRUE(NextOfKind(*driver_, EventKind::ButtonDown, e));
        EXPECT_EQ(e.window, id);
        EXPECT_EQ(e.button, c.pmButton);
        EXPECT_EQ(e.x, 15);
        EXPECT_EQ(e.y, 240 - 1 - 176);
        EXPECT_EQ(e.modifiers, static_cast<unsigned>(ModShift));
    }

    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.window = w;
    key.xkey.root = DefaultRootWindow(o.dpy);
    key.xkey.keycode = XKeysymToKeycode(o.dpy, XK_Return);
    key.xkey.same_screen = True;
    o.Send(w, key, KeyPressMask);
    Event e;
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::KeyDown, e));
    EXPECT_EQ(e.key, static_cast<unsigned>(VK_NEWLINE));
    EXPECT_EQ(e.ch, static_cast<uint32_t>('\r'));
}

TEST_F(X11Display, WakeAndBellFromOtherThreads) {
    auto start = std::chrono::steady_clock::now();
    std::thread beeper([this] { driver_->Bell(440, 60); });
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        driver_->Wake();
    });
    Event e;
    EXPECT_FALSE(driver_->WaitEvent(e, 5000)); // Wake ends the wait
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
    beeper.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

TEST_F(X11Display, BellSoundsWithItsPitchAndDurationThenRestoresTheUsers) {
    Observer o;
    XKeyboardState user{};
    XGetKeyboardControl(o.dpy, &user);
    std::thread beeper([this] { driver_->Bell(1234, 1000); });
    XKeyboardState during{};
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(900);
    do {
        XGetKeyboardControl(o.dpy, &during);
    } while (during.bell_pitch != 1234 && std::chrono::steady_clock::now() < end);
    EXPECT_EQ(during.bell_pitch, 1234);
    EXPECT_EQ(during.bell_duration, 1000u);
    beeper.join();
    XKeyboardState after{};
    XGetKeyboardControl(o.dpy, &after);
    EXPECT_EQ(after.bell_pitch, user.bell_pitch);
    EXPECT_EQ(after.bell_duration, user.bell_duration);
}

TEST_F(X11Display, ALostConnectionIsAnEventNotTheEnd) {
    WindowId id = Show("Doomed", {0, 0, 50, 50});
    server_->Stop();
    // Drawing is what usually meets the dead connection first: a write, not a read.
    for (int i = 0; i < 20; ++i) {
        driver_->Present(id, TwoColourStore(50, 50), {{0, 0, 50, 50}});
        driver_->SetGeometry(id, {i, 0, 50, 50});
    }
    Event e;
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::ConnectionLost, e, 5000));
    // Afterwards every call is harmless.
    driver_->Present(id, TwoColourStore(50, 50), {{0, 0, 50, 50}});
    driver_->SetTitle(id, "still here");
    driver_->Bell(100, 1);
    EXPECT_FALSE(driver_->WaitEvent(e, 20));
    driver_->DestroyTopLevel(id);
    EXPECT_EQ(driver_->CreateTopLevel({{0, 0, 5, 5}, "x", "x", TaskList::Hidden}), 0u);
}

TEST_F(X11Display, OwnershipModalityAndMenusAreToldInTheHostsTerms) {
    WindowId main = Show("Main", {10, 20, 100, 50}, TaskList::Listed);
    WindowId box = driver_->CreateTopLevel(
        {{30, 30, 60, 40}, "Box", "tavtest", TaskList::Hidden, Role::Dialog, main});
    driver_->SetModal(box, true);
    driver_->SetVisible(box, true);
    WindowId menu = driver_->CreateTopLevel(
        {{30, 30, 40, 60}, "", "tavtest", TaskList::Hidden, Role::Menu, box});
    Observer o;
    Window mainX = o.Find("Main"), boxX = 0;
    ASSERT_TRUE(Eventually(*driver_, [&] { return (boxX = o.Find("Box")) != 0; }));
    Window transientFor = 0;
    ASSERT_TRUE(XGetTransientForHint(o.dpy, boxX, &transientFor));
    EXPECT_EQ(transientFor, mainX);
    EXPECT_EQ(o.Property(boxX, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG ");
    EXPECT_NE(o.Property(boxX, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    EXPECT_EQ(o.Property(mainX, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_NORMAL ");
    EXPECT_NE(o.Property(mainX, "WM_PROTOCOLS").find("WM_TAKE_FOCUS"), std::string::npos);
    EXPECT_NE(o.Property(mainX, "WM_CLIENT_MACHINE"), "");

    // Without a window manager the states are the window's own to write, mapped or not.
    driver_->SetModal(box, false);
    driver_->SetTaskList(main, TaskList::Hidden);
    EXPECT_TRUE(Eventually(*driver_, [&] {
        return o.Property(boxX, "_NET_WM_STATE").find("MODAL") == std::string::npos &&
               o.Property(mainX, "_NET_WM_STATE").find("SKIP_TASKBAR") != std::string::npos;
    }));
    driver_->SetOwner(box, 0);
    EXPECT_TRUE(
        Eventually(*driver_, [&] { return !XGetTransientForHint(o.dpy, boxX, &transientFor); }));

    // A shown menu is over everything without a window manager's say, and holds the keyboard
    // and pointer until it is hidden.
    driver_->SetVisible(menu, true);
    auto grabbed = [&] {
        int status = XGrabKeyboard(o.dpy, DefaultRootWindow(o.dpy), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
        if (status == GrabSuccess)
            XUngrabKeyboard(o.dpy, CurrentTime);
        XSync(o.dpy, False);
        return status == AlreadyGrabbed;
    };
    EXPECT_TRUE(Eventually(*driver_, grabbed));
    driver_->SetVisible(menu, false);
    EXPECT_TRUE(Eventually(*driver_, [&] { return !grabbed(); }));
}

TEST_F(X11Display, TheHostsFocusIsReportedOnceWhereverItMoves) {
    WindowId a = Show("A", {10, 20, 100, 50});
    WindowId b = Show("B", {150, 20, 100, 50});
    Observer o;
    Window ax = o.Find("A"), bx = o.Find("B");
    Event e;
    XSetInputFocus(o.dpy, ax, RevertToParent, CurrentTime);
    XFlush(o.dpy);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Activated, e));
    EXPECT_EQ(e.window, a);
    // From one of ours to another: only the one that has it now is named.
    XSetInputFocus(o.dpy, bx, RevertToParent, CurrentTime);
    XFlush(o.dpy);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Activated, e));
    EXPECT_EQ(e.window, b);
    // To a window that is not ours.
    XSetInputFocus(o.dpy, DefaultRootWindow(o.dpy), RevertToParent, CurrentTime);
    XFlush(o.dpy);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Deactivated, e));
    EXPECT_EQ(e.window, b);
    // The program's own activation without a window manager: the window takes the keyboard.
    driver_->Activate(a);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Activated, e));
    EXPECT_EQ(e.window, a);
}

// A window manager that moves windows as the user drags them is handed the drag; the moves that
// follow are the user's, while those that answer our own placement are the manager's.
TEST_F(X11Display, ADragGoesToAWindowManagerThatMovesWindowsAndItsMovesAreTheUsers) {
    WindowId id = Show("Dragged", {10, 20, 100, 50});
    EXPECT_FALSE(driver_->BeginMove(id, 40, 60)) << "no window manager runs";

    // A window manager that names itself and supports _NET_WM_MOVERESIZE, and hears what
    // clients ask of it.
    Observer o;
    Window root = DefaultRootWindow(o.dpy);
    Window check = XCreateSimpleWindow(o.dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(o.dpy, check, XInternAtom(o.dpy, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    Atom moveresize = XInternAtom(o.dpy, "_NET_WM_MOVERESIZE", False);
    XChangeProperty(o.dpy, root, XInternAtom(o.dpy, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&moveresize), 1);
    XChangeProperty(o.dpy, root, XInternAtom(o.dpy, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    XSelectInput(o.dpy, root, SubstructureNotifyMask);
    XFlush(o.dpy);
    ASSERT_TRUE(Eventually(*driver_, [&] { return driver_->BeginMove(id, 40, 60); }));
    Window w = o.Find("Dragged");
    XEvent asked{};
    ASSERT_TRUE(Eventually(*driver_, [&] {
        while (XPending(o.dpy)) {
            XNextEvent(o.dpy, &asked);
            if (asked.type == ClientMessage && asked.xclient.message_type == moveresize)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(asked.xclient.window, w);
    EXPECT_EQ(asked.xclient.data.l[0], 40);
    EXPECT_EQ(asked.xclient.data.l[1], 240 - 1 - 60);
    EXPECT_EQ(asked.xclient.data.l[2], 8); // move
    EXPECT_EQ(asked.xclient.data.l[3], 1); // with the first button

    XMoveWindow(o.dpy, w, 30, 40);
    XFlush(o.dpy);
    Event e;
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Moved, e));
    EXPECT_FALSE(e.hostPlaced);

    // The manager puts the window elsewhere than where we just asked: its own placement.
    driver_->SetGeometry(id, {50, 50, 100, 50});
    XSync(o.dpy, False);
    XMoveWindow(o.dpy, w, 70, 20);
    XFlush(o.dpy);
    ASSERT_TRUE(NextOfKind(*driver_, EventKind::Moved, e));
    EXPECT_TRUE(e.hostPlaced);
}

// Monitors as RandR names them, in desktop coordinates.
TEST_F(X11Display, MonitorsAreReadAsRandrNamesThem) {
    ASSERT_EQ(driver_->Monitors(), (std::vector<Rect>{{0, 0, 320, 240}}));
    if (std::system("command -v xrandr >/dev/null") != 0)
        GTEST_SKIP() << "xrandr is not installed";
    ASSERT_EQ(std::system("xrandr --setmonitor tavleft 200/50x240/60+0+0 screen >/dev/null && "
                          "xrandr --setmonitor tavright 120/30x100/25+200+0 none >/dev/null"),
              0);
    std::string error;
    std::unique_ptr<Driver> again = CreateX11Driver(error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Monitors(), (std::vector<Rect>{{0, 0, 200, 240}, {200, 140, 120, 100}}));
    EXPECT_EQ(again->ScreenWidth(), 320);
}
