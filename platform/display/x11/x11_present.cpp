// Presenting a top level's store: the dirty areas' rows are turned top-down, in bands of bounded
// size, into the shared ring where the server offers MIT-SHM and the picture is large, else into
// one image buffer that every present reuses. The driver keeps no picture of its own and allocates
// nothing once its room is made. An exposure asks the window manager to present the store again.
// The first present after large ones gives the ring's pages back.
#include "display/x11/x11_display.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace os2::display::x11 {
namespace {

// Rows are put in bands of at most this many bytes: a chart in one, a large window in several.
constexpr size_t kBandBytes = 64 * 1024;
// Pictures of more than a band go through shared memory, smaller ones (a chart's sample)
// through the connection: for them a shared put costs more reads of the connection and a
// round trip each time the ring starts over, and saves only a copy of a few KiB.
constexpr size_t kRingBytes = 2 * kBandBytes;

unsigned long ToMask(uint32_t value8, unsigned long mask) {
    if (!mask)
        return 0UL;
    int shift = __builtin_ctzl(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
}

// The bounding box of the areas when it costs little more than the areas themselves: one put
// and one write to the server instead of several.
bool MergedInto(const std::vector<Rect>& areas, Rect& box) {
    if (areas.size() < 2)
        return false;
    long sum = 0;
    int x0 = areas[0].x, y0 = areas[0].y, x1 = x0, y1 = y0;
    for (const Rect& r : areas) {
        sum += static_cast<long>(r.cx) * r.cy;
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.cx);
        y1 = std::max(y1, r.y + r.cy);
    }
    box = Rect{x0, y0, x1 - x0, y1 - y0};
    return static_cast<long>(box.cx) * box.cy <= 2 * sum;
}

} // namespace

void X11Driver::Present(WindowId id, const Surface& store, const std::vector<Rect>& dirty) {
    Window_* w = Find(id);
    if (!w || store.width <= 0 || store.height <= 0)
        return;
    bool shared = false;
    auto put = [&](const Rect& r) {
        int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        int x1 = std::min(r.x + r.cx, store.width), y1 = std::min(r.y + r.cy, store.height);
        if (x0 < x1 && y0 < y1)
            shared |= PutRows(*w, store, x0, x1, y0, y1);
    };
    Rect box;
    if (MergedInto(dirty, box))
        put(box);
    else
        for (const Rect& r : dirty)
            put(r);
    if (!shared)
        shm_.GiveBackPages();
    XFlush(display_);
}

bool X11Driver::PutRows(const Window_& w, const Surface& store, int x0, int x1, int y0, int y1) {
    if (!haveImageFormat_) {
        XImage* probe = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                     nullptr, 1, 1, 32, 0);
        if (!probe)
            return false;
        imageFormat_ = *probe;
        imageFormat_.data = nullptr;
        XDestroyImage(probe);
        haveImageFormat_ = true;
    }
    const int cx = x1 - x0;
    XImage image = imageFormat_;
    image.width = cx;
    const int pad = image.bitmap_pad > 0 ? image.bitmap_pad : 32;
    image.bytes_per_line = (cx * image.bits_per_pixel + pad - 1) / pad * (pad / 8);
    const auto rowBytes = static_cast<size_t>(image.bytes_per_line);
    const int bandRows = std::max(1, static_cast<int>(kBandBytes / rowBytes));
    const bool shared = rowBytes <= kBandBytes &&
                        rowBytes * static_cast<size_t>(y1 - y0) > kBandBytes &&
                        shm_.Attach(display_, kRingBytes);
    if (!shared && imageRoom_ < std::max(kBandBytes, rowBytes)) {
        imageRoom_ = std::max(kBandBytes, rowBytes);
        imageBits_ = std::make_unique_for_overwrite<char[]>(imageRoom_);
    }
    const bool direct = image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 &&
                        image.green_mask == 0xFF00 && image.blue_mask == 0xFF &&
                        image.byte_order == LSBFirst;
    // The store is bottom-up, X top-down: the band's first row is the store's highest.
    for (int top = y1; top > y0; top -= bandRows) {
        const int rows = std::min(bandRows, top - y0);
        image.height = rows;
        image.data = shared ? shm_.Take(rowBytes * static_cast<size_t>(rows)) : imageBits_.get();
        if (!image.data || !XInitImage(&image))
            return shared;
        for (int row = 0; row < rows; ++row) {
            const uint32_t* src = store.Row(top - 1 - row) + x0;
            char* dst = image.data + static_cast<size_t>(row) * rowBytes;
            if (direct) {
                std::memcpy(dst, src, static_cast<size_t>(cx) * 4);
                continue;
            }
            for (int col = 0; col < cx; ++col) {
                uint32_t rgb = src[col];
                XPutPixel(&image, col, row,
                          ToMask((rgb >> 16) & 0xFF, image.red_mask) |
                              ToMask((rgb >> 8) & 0xFF, image.green_mask) |
                              ToMask(rgb & 0xFF, image.blue_mask));
            }
        }
        if (shared)
            shm_.Put(w.xid, gc_, image, x0, store.height - top);
        else
            XPutImage(display_, w.xid, gc_, &image, 0, 0, x0, store.height - top,
                      static_cast<unsigned>(cx), static_cast<unsigned>(rows));
    }
    return shared;
}

} // namespace os2::display::x11
