// The shared-memory ring of the X11 display's pictures.
#include "display/x11/x11_shm.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <atomic>

namespace os2::display::x11 {
namespace {

// The attach is the one request whose failure is expected (a server that cannot reach the
// segment): its error is noted here, every other goes on to the usual handler.
std::atomic<Display*> attaching{nullptr};
std::atomic<int> attachOpcode{0};
std::atomic<bool> attachFailed{false};
int (*usualHandler)(Display*, XErrorEvent*) = nullptr;

int NoteAttachError(Display* display, XErrorEvent* error) {
    if (display == attaching.load() && error->request_code == attachOpcode.load()) {
        attachFailed = true;
        return 0;
    }
    return usualHandler ? usualHandler(display, error) : 0;
}

// Shared memory is this machine's: a server reached through the network would attach a
// segment of its own host by the same number.
bool LocalConnection(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) ==
               0 &&
           address.ss_family == AF_UNIX;
}

} // namespace

ShmRing::~ShmRing() {
    Detach(false);
}

bool ShmRing::Attach(Display* display, size_t bytes) {
    if (tried_)
        return Attached();
    tried_ = true;
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!LocalConnection(display) ||
        !XQueryExtension(display, "MIT-SHM", &opcode, &firstEvent, &firstError) ||
        !XShmQueryExtension(display))
        return false;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    segment_.shmid = id;
    segment_.shmaddr = static_cast<char*>(address);
    segment_.readOnly = True;
    attaching = display;
    attachOpcode = opcode;
    attachFailed = false;
    usualHandler = XSetErrorHandler(NoteAttachError);
    bool attached = XShmAttach(display, &segment_);
    if (attached) {
        XSync(display, False);
        attached = !attachFailed;
    }
    XSetErrorHandler(usualHandler);
    attaching = nullptr;
    // Marked for removal now, the segment goes by itself once both sides have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(address);
        segment_ = {};
        return false;
    }
    display_ = display;
    size_ = bytes;
    next_ = 0;
    lastPut_ = 0;
    return true;
}

void ShmRing::Detach(bool connected) {
    if (!display_)
        return;
    if (connected)
        XShmDetach(display_, &segment_);
    shmdt(segment_.shmaddr);
    segment_ = {};
    display_ = nullptr;
    size_ = 0;
}

char* ShmRing::Take(size_t bytes) {
    if (!display_ || bytes > size_)
        return nullptr;
    if (next_ + bytes > size_) {
        // Every earlier put lies in what is about to be written again.
        if (LastKnownRequestProcessed(display_) < lastPut_)
            XSync(display_, False);
        next_ = 0;
    }
    char* room = segment_.shmaddr + next_;
    next_ += (bytes + 63) & ~size_t{63};
    written_ = true;
    return room;
}

void ShmRing::Put(Drawable drawable, GC gc, XImage& image, int x, int y) {
    image.obdata = reinterpret_cast<char*>(&segment_);
    lastPut_ = NextRequest(display_);
    XShmPutImage(display_, drawable, gc, &image, 0, 0, x, y, static_cast<unsigned>(image.width),
                 static_cast<unsigned>(image.height), False);
}

void ShmRing::GiveBackPages() {
    if (!display_ || !written_)
        return;
    if (LastKnownRequestProcessed(display_) < lastPut_)
        XSync(display_, False);
    // The segment is shared and writable: its pages go from memory, and read as zeros after.
    madvise(segment_.shmaddr, size_, MADV_REMOVE);
    written_ = false;
    next_ = 0;
}

} // namespace os2::display::x11
