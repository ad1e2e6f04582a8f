#include "folderwatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace os2::wps {

WakeUp::WakeUp() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUp::~WakeUp() {
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeUp::Signal() {
    uint64_t one = 1;
    if (fd_ >= 0 && ::write(fd_, &one, sizeof one) < 0) {
        // A counter that is full is signalled already.
    }
}

void WakeUp::Clear() {
    uint64_t count;
    if (fd_ >= 0 && ::read(fd_, &count, sizeof count) < 0) {
        // Nothing was signalled.
    }
}

WatchedFolder::WatchedFolder(const std::string& folder, int wakeFd) : wakeFd_(wakeFd) {
    if (wakeFd < 0)
        return;
    inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0)
        return;
    watch_ = ::inotify_add_watch(inotify_, folder.c_str(),
                                 IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR);
}

WatchedFolder::~WatchedFolder() {
    if (inotify_ >= 0)
        ::close(inotify_);
}

WatchedFolder::Outcome WatchedFolder::WaitFor(const std::string& name) {
    pollfd fds[2] = {{inotify_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0)
            continue; // a signal
        if (fds[1].revents)
            return Outcome::WokenUp;
        alignas(inotify_event) char buffer[4096];
        ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        bool named = false;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                return Outcome::FolderGone;
            if (event->len > 0 && name == event->name)
                named = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (named)
            return Outcome::Appeared;
    }
}

} // namespace os2::wps
