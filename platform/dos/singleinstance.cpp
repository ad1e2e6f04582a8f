// One instance of a program per system (os2hostinstance.h): a socket named <program>.instance
// in the system folder, found, checked and made under a lock of the owner's own.
#include "os2hostinstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "system.h"

namespace os2::host {
namespace {

constexpr char kForward = 'F';
constexpr char kDone = 'K';
constexpr int kAnswerMs = 5000;

// The socket's address through the folder's descriptor: a system folder's path may be longer
// than an address can hold.
sockaddr_un Address(int folder, const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder,
                  name.c_str());
    return address;
}

// The user at the other end of a connected socket, and its process.
bool PeerIsMe(int socket, pid_t* pid) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    if (pid)
        *pid = peer.pid;
    return peer.uid == ::geteuid();
}

bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&p, 1, ms);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Held while a start looks for the instance and, finding none, becomes it. The file is made
// 0600 in the owner's folder: no one else can open it, so no one else can hold it; a start
// of the owner's own holds it for moments only.
class FolderLock {
  public:
    FolderLock(int folder, const std::string& name) {
        fd_ = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            return;
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

} // namespace

// The instance's side: answers every start of the same user that asks, until it ends.
class SingleInstance::Listener {
  public:
    Listener(int folder, std::string name, int socket, std::function<void()> forward)
        : folder_(folder), name_(std::move(name)), socket_(socket), forward_(std::move(forward)),
          stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { Run(); }) {}
    ~Listener() {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
        ::unlinkat(folder_, name_.c_str(), 0);
        ::close(socket_);
        ::close(stop_);
        ::close(folder_);
    }

  private:
    void Run() {
        for (;;) {
            pollfd fds[2] = {{stop_, POLLIN, 0}, {socket_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[0].revents)
                return;
            if (!(fds[1].revents & POLLIN))
                continue;
            int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            char request = 0;
            if (PeerIsMe(client, nullptr) && WaitReadable(client, 1000) &&
                ::read(client, &request, 1) == 1 && request == kForward) {
                forward_();
                [[maybe_unused]] ssize_t n = ::write(client, &kDone, 1);
            }
            ::close(client);
        }
    }

    int folder_;
    std::string name_;
    int socket_;
    std::function<void()> forward_;
    int stop_;
    std::thread thread_;
};

SingleInstance::SingleInstance(const char* program, std::function<void()> forward) {
    int folder = ::open(dos::SystemRoot().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    std::string name = std::string(program) + ".instance";
    sockaddr_un address = Address(folder, name);
    FolderLock lock(folder, name + ".lock");

    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0 &&
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        if (PeerIsMe(probe, &other_)) {
            char answer = 0;
            bool asked = ::write(probe, &kForward, 1) == 1 && WaitReadable(probe, kAnswerMs) &&
                         ::read(probe, &answer, 1) == 1 && answer == kDone;
            outcome_ = asked ? Outcome::Forwarded : Outcome::Unanswered;
            ::close(probe);
            ::close(folder);
            return;
        }
        other_ = 0;
    }
    if (probe >= 0)
        ::close(probe);
    // What is left there belongs to an instance that has gone (or to no instance of ours).
    ::unlinkat(folder, name.c_str(), 0);
    int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 8) != 0) {
        if (socket >= 0)
            ::close(socket);
        ::close(folder);
        return;
    }
    // Only the owner's starts are answered anyway; the mode says so to anyone who looks.
    [[maybe_unused]] int kept = ::fchmodat(folder, name.c_str(), 0600, 0);
    listener_ = std::make_unique<Listener>(folder, name, socket, std::move(forward));
}

SingleInstance::~SingleInstance() = default;

} // namespace os2::host
