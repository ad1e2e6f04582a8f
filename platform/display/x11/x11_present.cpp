// Presenting a top level's store. Each window is copied from a picture the server keeps of its
// store: a scroll moves pels inside that picture, and only the pels that changed otherwise go
// over the connection; an exposure is repaired from it without asking the window manager.
// Where the visual's pels are the store's own, the changed rows go to the server straight from
// the store, whose rows lie in X's order; a picture larger than a band goes through the shared
// ring where the server offers MIT-SHM. Other visuals get the rows converted, in bands, into
// the ring or into one image buffer that every present reuses; nothing is allocated once that
// room is made. The first present after large ones gives the ring's pages back.
#include "display/x11/x11_display.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace os2::display::x11 {
namespace {

// Rows copied by us, into the ring or converted, go in bands of at most this many bytes.
constexpr size_t kBandBytes = 64 * 1024;
// Pictures of more than a band go through shared memory, smaller ones (a chart's sample)
// through the connection: for them a shared put costs more reads of the connection and a
// round trip each time the ring starts over, and saves only a copy of a few KiB.
constexpr size_t kRingBytes = 2 * kBandBytes;
// Rows narrower than the store cannot be sent as they lie in it: Xlib copies them into its
// output buffer, or into a scratch buffer it keeps once they do not fit. Bands of at most this
// size keep that buffer small.
constexpr size_t kCopiedBandBytes = 16 * 1024;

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
    const bool fresh = SizePicture(*w, store);
    if (!fresh)
        SendMoves(*w);
    w->moves.clear();
    bool shared = false;
    auto put = [&](const Rect& r) {
        int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        int x1 = std::min(r.x + r.cx, store.width), y1 = std::min(r.y + r.cy, store.height);
        if (x0 >= x1 || y0 >= y1)
            return;
        shared |= PutRows(w->picture, store, x0, x1, y0, y1);
        ShowPicture(*w, x0, store.height - y1, x1 - x0, y1 - y0);
    };
    Rect box;
    if (fresh)
        put(Rect{0, 0, store.width, store.height});
    else if (MergedInto(dirty, box))
        put(box);
    else
        for (const Rect& r : dirty)
            put(r);
    if (!shared)
        shm_.GiveBackPages();
    XFlush(display_);
}

bool X11Driver::Scroll(WindowId id, const Rect& area, int dx, int dy) {
    // Only noted here: the present that follows a scroll checks the connection and sends both.
    auto it = windows_.find(id);
    if (it == windows_.end() || Lost() || !it->second.picture)
        return false;
    Window_& w = it->second;
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x + area.cx <= w.pictureWidth && y + area.cy <= w.pictureHeight;
    };
    if (area.Empty() || !inside(area.x, area.y) || !inside(area.x + dx, area.y + dy))
        return false;
    w.moves.push_back({area, dx, dy});
    return true;
}

void X11Driver::SendMoves(const Window_& w) {
    for (const Window_::Move& m : w.moves) {
        const int top = w.pictureHeight - (m.area.y + m.area.cy); // X's rows
        const auto cx = static_cast<unsigned>(m.area.cx), cy = static_cast<unsigned>(m.area.cy);
        XCopyArea(display_, w.picture, w.picture, gc_, m.area.x, top, cx, cy, m.area.x + m.dx,
                  top - m.dy);
        ShowPicture(w, m.area.x + m.dx, top - m.dy, m.area.cx, m.area.cy);
    }
}

bool X11Driver::SizePicture(Window_& w, const Surface& store) {
    if (w.picture && w.pictureWidth == store.width && w.pictureHeight == store.height)
        return false;
    DropPicture(w);
    w.picture = XCreatePixmap(display_, w.xid, static_cast<unsigned>(store.width),
                              static_cast<unsigned>(store.height), static_cast<unsigned>(depth_));
    w.pictureWidth = store.width;
    w.pictureHeight = store.height;
    return true;
}

void X11Driver::DropPicture(Window_& w) {
    if (w.picture)
        XFreePixmap(display_, w.picture);
    w.picture = 0;
    w.moves.clear();
    w.pictureWidth = w.pictureHeight = 0;
}

void X11Driver::ShowPicture(const Window_& w, int x, int y, int cx, int cy) {
    XCopyArea(display_, w.picture, w.xid, gc_, x, y, static_cast<unsigned>(cx),
              static_cast<unsigned>(cy), x, y);
}

bool X11Driver::ProbeImageFormat() {
    XImage* probe = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                 nullptr, 1, 1, 32, 0);
    if (!probe)
        return false;
    imageFormat_ = *probe;
    imageFormat_.data = nullptr;
    XDestroyImage(probe);
    storeFormat_ = imageFormat_.bits_per_pixel == 32 && imageFormat_.red_mask == 0xFF0000 &&
                   imageFormat_.green_mask == 0xFF00 && imageFormat_.blue_mask == 0xFF &&
                   imageFormat_.byte_order == LSBFirst &&
                   std::endian::native == std::endian::little;
    haveImageFormat_ = true;
    return true;
}

bool X11Driver::PutRows(Drawable target, const Surface& store, int x0, int x1, int y0, int y1) {
    if (!haveImageFormat_ && !ProbeImageFormat())
        return false;
    // Nearly whole rows are put whole: whole rows of the store are what the request carries,
    // so Xlib can write them out straight from it.
    if (storeFormat_ && 2 * (x1 - x0) >= store.width) {
        x0 = 0;
        x1 = store.width;
    }
    const int cx = x1 - x0;
    XImage image = imageFormat_;
    image.width = cx;
    const int pad = image.bitmap_pad > 0 ? image.bitmap_pad : 32;
    image.bytes_per_line = (cx * image.bits_per_pixel + pad - 1) / pad * (pad / 8);
    const auto rowBytes = static_cast<size_t>(image.bytes_per_line);
    const bool shared = rowBytes <= kBandBytes &&
                        rowBytes * static_cast<size_t>(y1 - y0) > kBandBytes &&
                        shm_.Attach(display_, kRingBytes);
    if (!shared && storeFormat_) {
        PutFromStore(target, store, x0, x1, y0, y1);
        return false;
    }
    if (!shared && imageRoom_ < std::max(kBandBytes, rowBytes)) {
        imageRoom_ = std::max(kBandBytes, rowBytes);
        imageBits_ = std::make_unique_for_overwrite<char[]>(imageRoom_);
    }
    const int bandRows = std::max(1, static_cast<int>(kBandBytes / rowBytes));
    // The band's first row is the area's highest.
    for (int top = y1; top > y0; top -= bandRows) {
        const int rows = std::min(bandRows, top - y0);
        image.height = rows;
        image.data = shared ? shm_.Take(rowBytes * static_cast<size_t>(rows)) : imageBits_.get();
        if (!image.data || !XInitImage(&image))
            return shared;
        for (int row = 0; row < rows; ++row) {
            const uint32_t* src = store.Row(top - 1 - row) + x0;
            char* dst = image.data + static_cast<size_t>(row) * rowBytes;
            if (storeFormat_) {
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
            shm_.Put(target, gc_, image, x0, store.height - top);
        else
            XPutImage(display_, target, gc_, &image, 0, 0, x0, store.height - top,
                      static_cast<unsigned>(cx), static_cast<unsigned>(rows));
    }
    return shared;
}

void X11Driver::PutFromStore(Drawable target, const Surface& store, int x0, int x1, int y0,
                             int y1) {
    XImage image = imageFormat_;
    image.width = store.width;
    image.height = store.height;
    image.bytes_per_line = store.width * 4;
    // Xlib only reads the pels, and has sent or copied them before XPutImage returns: the store
    // may change or go after that.
    image.data = const_cast<char*>(reinterpret_cast<const char*>(store.pixels.data()));
    if (!XInitImage(&image))
        return;
    const int cx = x1 - x0;
    const int first = store.height - y1, end = store.height - y0; // X's rows
    const int bandRows = cx == store.width
                             ? end - first
                             : std::max(1, static_cast<int>(kCopiedBandBytes / (cx * 4u)));
    for (int top = first; top < end; top += bandRows)
        XPutImage(display_, target, gc_, &image, x0, top, x0, top, static_cast<unsigned>(cx),
                  static_cast<unsigned>(std::min(bandRows, end - top)));
}

} // namespace os2::display::x11
