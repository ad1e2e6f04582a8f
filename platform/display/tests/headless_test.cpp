// The memory desktop: what it keeps of presented stores, how it stacks windows when it composes
// the desktop, and its event queue.
#include "display/headless/headless_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace os2::display;

namespace {

Surface Filled(int w, int h, uint32_t rgb) {
    Surface s;
    s.Resize(w, h, rgb);
    return s;
}

WindowId Shown(HeadlessDriver& d, Rect r, uint32_t rgb) {
    WindowId id = d.CreateTopLevel({r, "w", "test", TaskList::Hidden});
    d.SetVisible(id, true);
    d.Present(id, Filled(r.cx, r.cy, rgb), {{0, 0, r.cx, r.cy}});
    return id;
}

} // namespace

TEST(Headless, ComposesVisibleWindowsInStackingOrder) {
    HeadlessDriver d(100, 80);
    d.SetDesktopColour(0x111111);
    WindowId a = Shown(d, {10, 10, 40, 30}, 0xFF0000);
    WindowId b = Shown(d, {30, 20, 40, 30}, 0x00FF00); // created later: on top
    WindowId hidden = Shown(d, {0, 0, 100, 80}, 0x0000FF);
    d.SetVisible(hidden, false);

    Surface s = d.Compose();
    ASSERT_EQ(s.width, 100);
    ASSERT_EQ(s.height, 80);
    EXPECT_EQ(s.At(5, 5), 0x111111u);
    EXPECT_EQ(s.At(15, 15), 0xFF0000u);
    EXPECT_EQ(s.At(35, 25), 0x00FF00u); // overlap: b over a
    EXPECT_EQ(s.At(69, 49), 0x00FF00u); // b's top-right pel (inclusive-exclusive geometry)
    EXPECT_EQ(s.At(70, 50), 0x111111u);

    d.Raise(a);
    EXPECT_EQ(d.Compose().At(35, 25), 0xFF0000u);
    EXPECT_EQ(d.StackingOrder(), (std::vector<WindowId>{b, hidden, a}));
    EXPECT_EQ(d.WindowAt(35, 25), a);
    EXPECT_EQ(d.WindowAt(65, 45), b);
    EXPECT_EQ(d.WindowAt(90, 70), 0u); // only the hidden window there

    d.DestroyTopLevel(a);
    EXPECT_EQ(d.Compose().At(15, 15), 0x111111u);
}

TEST(Headless, WindowsOffTheDesktopAreClipped) {
    HeadlessDriver d(50, 50);
    d.SetDesktopColour(0);
    Shown(d, {-10, 40, 30, 30}, 0xABCDEF);
    Surface s = d.Compose();
    EXPECT_EQ(s.At(0, 49), 0xABCDEFu);
    EXPECT_EQ(s.At(19, 40), 0xABCDEFu);
    EXPECT_EQ(s.At(20, 40), 0u);
    EXPECT_EQ(s.At(0, 39), 0u);
}

TEST(Headless, PresentCopiesOnlyTheDirtyRectangles) {
    HeadlessDriver d(100, 100);
    WindowId id = Shown(d, {0, 0, 10, 10}, 0x000000);
    Surface store = Filled(10, 10, 0xFFFFFF);
    d.Present(id, store, {{2, 3, 2, 1}});
    HeadlessDriver::WindowState state;
    ASSERT_TRUE(d.QueryWindow(id, state));
    EXPECT_EQ(state.presented.At(2, 3), 0xFFFFFFu);
    EXPECT_EQ(state.presented.At(3, 3), 0xFFFFFFu);
    EXPECT_EQ(state.presented.At(4, 3), 0u);
    EXPECT_EQ(state.presented.At(2, 4), 0u);
    EXPECT_EQ(state.presented.At(2, 2), 0u);

    // A store of another size replaces the kept one whole.
    d.Present(id, Filled(4, 4, 0x123456), {});
    ASSERT_TRUE(d.QueryWindow(id, state));
    EXPECT_EQ(state.presented.width, 4);
    EXPECT_EQ(state.presented.At(3, 3), 0x123456u);
}

TEST(Headless, KeepsTitleGeometryIconAndBells) {
    HeadlessDriver d(100, 100);
    WindowId id = d.CreateTopLevel({{1, 2, 3, 4}, "Before", "tavrelon", TaskList::Listed});
    d.SetTitle(id, "CPU/Swap");
    d.SetGeometry(id, {5, 6, 7, 8});
    d.SetIcon(id, {{1, 2, {0xFF000000u, 0xFFFFFFFFu}}});
    HeadlessDriver::WindowState state;
    ASSERT_TRUE(d.QueryWindow(id, state));
    EXPECT_EQ(state.info.title, "CPU/Swap");
    EXPECT_EQ(state.info.rect.x, 5);
    EXPECT_EQ(state.info.rect.cy, 8);
    EXPECT_EQ(state.info.taskList, TaskList::Listed);
    EXPECT_FALSE(state.visible);
    ASSERT_EQ(state.icon.size(), 1u);
    EXPECT_EQ(state.icon[0].height, 2);
    EXPECT_FALSE(d.QueryWindow(id + 1, state));

    d.Bell(110, 1000);
    d.Bell(440, 60);
    auto bells = d.Bells();
    ASSERT_EQ(bells.size(), 2u);
    EXPECT_EQ(bells[0].frequencyHz, 110u);
    EXPECT_EQ(bells[1].durationMs, 60u);
    d.ClearBells();
    EXPECT_TRUE(d.Bells().empty());
}

TEST(Headless, WaitEventHonoursTimeoutWakeAndOrder) {
    HeadlessDriver d(10, 10);
    Event e;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.WaitEvent(e, 30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        d.Wake();
    });
    EXPECT_FALSE(d.WaitEvent(e, -1)); // returns on Wake, not never
    waker.join();

    std::thread poster([&] {
        for (int i = 1; i <= 3; ++i) {
            Event posted;
            posted.kind = EventKind::ButtonDown;
            posted.button = i;
            d.PostEvent(posted);
        }
    });
    poster.join();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(d.WaitEvent(e, 1000));
        EXPECT_EQ(e.kind, EventKind::ButtonDown);
        EXPECT_EQ(e.button, i);
    }
    EXPECT_FALSE(d.WaitEvent(e, 0));
}

TEST(Headless, AsHeadlessTellsTheDriversApart) {
    auto d = CreateHeadlessDriver(640, 480);
    ASSERT_NE(AsHeadless(d.get()), nullptr);
    EXPECT_EQ(d->ScreenWidth(), 640);
    EXPECT_EQ(d->ScreenHeight(), 480);
}
