// Pictures through shared memory (MIT-SHM): one segment the server reads rows from, used as a
// ring. Each put takes the next free stretch; the ring starts over only once the server is
// known to have read every put made into it, so no stretch is written while it may still be
// read. Where the server offers no MIT-SHM, is not on this machine or cannot attach the
// segment, nothing is held and pictures go through the connection. Large pictures are rare (a
// window shown or resized): between them the ring's pages are given back.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

namespace os2::display::x11 {

class ShmRing {
  public:
    ShmRing() = default;
    ShmRing(const ShmRing&) = delete;
    ShmRing& operator=(const ShmRing&) = delete;
    ~ShmRing();

    // A round trip the first time; false where pictures must go through the connection.
    bool Attach(Display* display, size_t bytes);
    // The server's side goes too while `connected`; a lost connection leaves only ours.
    void Detach(bool connected);
    bool Attached() const { return display_ != nullptr; }
    size_t Size() const { return size_; }

    // Room for `bytes`, free to write; null when they do not fit the ring. Waits for the
    // server (one round trip) when the ring starts over while a put into it may be unread.
    char* Take(size_t bytes);
    // Puts `image`, whose data lies in the stretch just taken.
    void Put(Drawable drawable, GC gc, XImage& image, int x, int y);
    // Frees the pages written since the last call, for the server's side as well, once the
    // server has read every put from them (a round trip if that is not yet known). The ring
    // stays attached; a later Take gets fresh pages.
    void GiveBackPages();

  private:
    Display* display_ = nullptr;
    XShmSegmentInfo segment_{};
    bool tried_ = false;
    size_t size_ = 0, next_ = 0;
    bool written_ = false;      // pages taken since they were last given back
    unsigned long lastPut_ = 0; // the request number of the last put
};

} // namespace os2::display::x11
