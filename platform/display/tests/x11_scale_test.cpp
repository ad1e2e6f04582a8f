// The X11 display at a scale: the scale read from the server's resources or the environment,
// windows N times their logical size, stores shown pel for pel, and positions divided back.
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "display/driver.h"
#include "display/scale.h"
#include "display/tests/observer.h"
#include "display/tests/pumping.h"
#include "display/tests/xserver.h"
#include "display/x11/x11_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace os2::display;
using os2::display::testing::Eventually;
using os2::display::testing::NextOfKind;
using os2::display::x11::ScaleFromResources;
using os2::display::xtest::HaveXvfb;
using os2::display::xtest::XServer;

TEST(DisplayScale, FromDensityAndEnvironment) {
    struct Case {
        double dpi;
        int scale;
    } cases[] = {{96, 1},  {120, 1}, {144, 2}, {192, 2}, {240, 3},
                 {288, 3}, {72, 1},  {0, 1},   {-5, 1},  {1e9, kMaxScale}};
    for (const Case& c : cases)
        EXPECT_EQ(ScaleForDpi(c.dpi), c.scale) << c.dpi;

    struct Resource {
        const char* text;
        int scale;
    } resources[] = {{"Xft.dpi:\t192\n", 2},
                     {"Xft.antialias:\t1\nXft.dpi: 288\nXcursor.size: 48\n", 3},
                     {"Xft.dpi:\t96\n", 1},
                     {"Xft.dpi: lots\n", 1},
                     {"Xcursor.size: 48\n", 1},
                     {"", 1},
                     {nullptr, 1}};
    for (const Resource& r : resources)
        EXPECT_EQ(ScaleFromResources(r.text), r.scale) << (r.text ? r.text : "(none)");

    struct Override {
        const char* value;
        int scale;
    } overrides[] = {{"2", 2},   {"1", 1},  {"3", 3}, {"0", 0},         {"-2", 0},
                     {"two", 0}, {"2x", 0}, {"", 0},  {"99", kMaxScale}};
    for (const Override& o : overrides) {
        setenv("OS2_DISPLAY_SCALE", o.value, 1);
        EXPECT_EQ(ScaleOverride(), o.scale) << o.value;
    }
    unsetenv("OS2_DISPLAY_SCALE");
    EXPECT_EQ(ScaleOverride(), 0);
}

namespace {

// Another client of the server: it sets the root's resources, as xrdb does, and keeps its
// connection so that the server keeps them.
struct Desktop : os2::display::testing::Observer {
    void SetResources(const std::string& text) {
        XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        XSync(dpy, False);
    }
};

class X11Scale : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveXvfb())
            GTEST_SKIP() << "Xvfb is not installed";
        unsetenv("OS2_DISPLAY_SCALE");
        server_ = std::make_unique<XServer>("640x480x24");
        ASSERT_TRUE(server_->Running());
        desktop_ = std::make_unique<Desktop>();
        ASSERT_NE(desktop_->dpy, nullptr);
        desktop_->SetResources("Xft.antialias:\t1\nXft.dpi:\t192\n");
    }
    void TearDown() override { unsetenv("OS2_DISPLAY_SCALE"); }
    std::unique_ptr<Driver> Open() {
        std::string error;
        auto driver = CreateX11Driver(error);
        EXPECT_TRUE(driver) << error;
        return driver;
    }

    std::unique_ptr<XServer> server_;
    std::unique_ptr<Desktop> desktop_;
};

} // namespace

TEST_F(X11Scale, WindowsAreScaledAndPositionsDividedBack) {
    auto driver = Open();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->Scale(), 2);
    EXPECT_EQ(driver->ScreenWidth(), 320);
    EXPECT_EQ(driver->ScreenHeight(), 240);

    // Logical (10, 20) 50 x 30: device (20, 480 - 2 * 50) 100 x 60.
    WindowId id = driver->CreateTopLevel({{10, 20, 50, 30}, "Scaled", "tavtest", TaskList::Hidden});
    driver->SetVisible(id, true);
    Surface store;
    store.Resize(100, 60, 0x0000FF);
    store.Row(59)[1] = 0xFF0000; // the store's top row, second device pel
    driver->Present(id, store, {{0, 0, 100, 60}});
    Window w = 0;
    ASSERT_TRUE(Eventually(*driver, [&] {
        w = desktop_->Find("Scaled");
        return w && desktop_->Pel(w, 1, 0) == 0xFF0000u;
    }));
    EXPECT_EQ(desktop_->Pel(w, 0, 0), 0x0000FFu); // shown pel for pel, not blown up
    EXPECT_EQ(desktop_->Pel(w, 2, 0), 0x0000FFu);
    XWindowAttributes attrs;
    XGetWindowAttributes(desktop_->dpy, w, &attrs);
    EXPECT_EQ(attrs.x, 20);
    EXPECT_EQ(attrs.y, 380);
    EXPECT_EQ(attrs.width, 100);
    EXPECT_EQ(attrs.height, 60);

    // A move by the host, in device pels, arrives in logical ones.
    XMoveWindow(desktop_->dpy, w, 60, 100);
    XFlush(desktop_->dpy);
    Event e;
    ASSERT_TRUE(NextOfKind(*driver, EventKind::Moved, e));
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, (480 - 100) / 2 - 30);

    // Each device pel of the pointer belongs to one logical pel: both pels of a block land on
    // it, the next device pel on the next logical one.
    struct Click {
        int rootX, rootY, x, y;
    } clicks[] = {{60, 479 - 100, 30, 50},
                  {61, 478 - 100, 30, 50},
                  {62, 477 - 100, 31, 51},
                  {159, 380, 79, 49}};
    for (const Click& c : clicks) {
        XEvent ev{};
        ev.xbutton.type = ButtonPress;
        ev.xbutton.window = w;
        ev.xbutton.root = DefaultRootWindow(desktop_->dpy);
        ev.xbutton.button = Button1;
        ev.xbutton.x_root = c.rootX;
        ev.xbutton.y_root = c.rootY;
        ev.xbutton.same_screen = True;
        XSendEvent(desktop_->dpy, w, False, ButtonPressMask, &ev);
        XFlush(desktop_->dpy);
        ASSERT_TRUE(NextOfKind(*driver, EventKind::ButtonDown, e));
        EXPECT_EQ(e.x, c.x) << c.rootX << "," << c.rootY;
        EXPECT_EQ(e.y, c.y) << c.rootX << "," << c.rootY;
    }
    driver->DestroyTopLevel(id);
}

TEST_F(X11Scale, TheEnvironmentOverridesTheResources) {
    setenv("OS2_DISPLAY_SCALE", "1", 1);
    auto driver = Open();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->Scale(), 1);
    EXPECT_EQ(driver->ScreenWidth(), 640);
    driver.reset();
    setenv("OS2_DISPLAY_SCALE", "3", 1);
    driver = Open();
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->Scale(), 3);
    EXPECT_EQ(driver->ScreenWidth(), 213);
    EXPECT_EQ(driver->ScreenHeight(), 160);
}
