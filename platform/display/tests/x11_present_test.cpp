// Parts of a store presented on a real X server, on a visual whose pels are the store's own and
// on one whose pels are converted: what another client reads back is the store's part, every
// pel in its place, and the rows around it are left as they were.
// GoogleTest before Xlib, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "display/driver.h"
#include "display/tests/observer.h"
#include "display/tests/pumping.h"
#include "display/tests/xserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

using namespace os2::display;
using os2::display::testing::Eventually;
using os2::display::testing::Observer;
using os2::display::xtest::HaveXvfb;
using os2::display::xtest::XServer;

namespace {

constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kBase = 0xFFFFFF;

// Every pel of the store its own colour, each channel in steps of 16: a pel one off its place
// differs by more than a 16-bit visual loses.
uint32_t Pattern(int x, int y) {
    auto r = static_cast<uint32_t>(x * 16 & 0xF0), g = static_cast<uint32_t>(y * 16 & 0xF0);
    auto b = static_cast<uint32_t>(x / 16 * 64 + y / 16 * 16);
    return r << 16 | g << 8 | b;
}

// The window's pels as another client reads them, as 0xRRGGBB whatever the visual.
class Readback {
  public:
    Readback(Observer& o, Window w) {
        image_ = XGetImage(o.dpy, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    }
    ~Readback() {
        if (image_)
            XDestroyImage(image_);
    }
    Readback(const Readback&) = delete;
    Readback& operator=(const Readback&) = delete;
    bool Read() const { return image_ != nullptr; }
    // Whether PM's pel (x, y) shows `rgb`, within what the visual's channels can tell.
    bool Shows(int x, int y, uint32_t rgb) const {
        unsigned long pel = XGetPixel(image_, x, kHeight - 1 - y);
        return Near(pel, image_->red_mask, rgb >> 16) && Near(pel, image_->green_mask, rgb >> 8) &&
               Near(pel, image_->blue_mask, rgb);
    }

  private:
    static bool Near(unsigned long pel, unsigned long mask, uint32_t want) {
        int shift = __builtin_ctzl(mask);
        unsigned long max = mask >> shift;
        long got = static_cast<long>(((pel & mask) >> shift) * 255 / max);
        long tolerance = max < 255 ? static_cast<long>(255 / max) : 0;
        return std::labs(got - static_cast<long>(want & 0xFF)) <= tolerance;
    }
    XImage* image_ = nullptr;
};

class X11Present : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(X11Present, APartArrivesInPlaceAndTheRowsAroundItStay) {
    if (!HaveXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server(GetParam());
    ASSERT_TRUE(server.Running());
    std::string error;
    auto driver = CreateX11Driver(error);
    ASSERT_TRUE(driver) << error;
    WindowId id =
        driver->CreateTopLevel({{0, 0, kWidth, kHeight}, "Parts", "tavtest", TaskList::Hidden});
    driver->SetVisible(id, true);
    Observer o;
    Window w = 0;
    ASSERT_TRUE(Eventually(*driver, [&] { return (w = o.Find("Parts")) != 0; }));

    struct Case {
        Rect part;
        bool wholeRows; // wide enough to be sent as whole rows of the store
    } cases[] = {
        {{5, 7, 20, 9}, false},    // narrow, inside
        {{40, 30, 24, 18}, false}, // narrow, up to the store's top and right edges
        {{3, 20, 58, 11}, true},   // nearly whole rows, inside
        {{1, 0, 50, 6}, true},     // nearly whole rows, from the bottom row
    };
    Surface base, store;
    base.Resize(kWidth, kHeight, kBase);
    store.Resize(kWidth, kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            store.Row(y)[x] = Pattern(x, y);
    for (const Case& c : cases) {
        const Rect& r = c.part;
        SCOPED_TRACE(::testing::Message() << r.x << "," << r.y << " " << r.cx << "x" << r.cy);
        driver->Present(id, base, {{0, 0, kWidth, kHeight}});
        ASSERT_TRUE(Eventually(*driver, [&] {
            Readback shown(o, w);
            return shown.Read() && shown.Shows(0, 0, kBase) && shown.Shows(63, 47, kBase);
        }));
        driver->Present(id, store, {r});
        auto partShown = [&] {
            Readback shown(o, w);
            for (int y = r.y; y < r.y + r.cy; ++y)
                for (int x = r.x; x < r.x + r.cx; ++x)
                    if (!shown.Read() || !shown.Shows(x, y, Pattern(x, y)))
                        return false;
            return true;
        };
        ASSERT_TRUE(Eventually(*driver, partShown));
        Readback shown(o, w);
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_TRUE(r.y == 0 || shown.Shows(x, r.y - 1, kBase)) << "below, " << x;
            EXPECT_TRUE(r.y + r.cy == kHeight || shown.Shows(x, r.y + r.cy, kBase))
                << "above, " << x;
        }
        if (!c.wholeRows) {
            EXPECT_TRUE(r.x == 0 || shown.Shows(r.x - 1, r.y, kBase)) << "left";
            EXPECT_TRUE(r.x + r.cx == kWidth || shown.Shows(r.x + r.cx, r.y, kBase)) << "right";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Visuals, X11Present, ::testing::Values("320x240x24", "320x240x16"),
                         [](const auto& info) {
                             return std::string(info.param).ends_with("x16") ? "Depth16"
                                                                             : "Depth24";
                         });
