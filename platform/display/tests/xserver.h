// A private X server (Xvfb) for tests of X clients: it picks a free display number itself and
// points DISPLAY at it; it stops when the object goes.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace os2::display::xtest {

inline bool HaveXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

class XServer {
  public:
    explicit XServer(const char* screen = "320x240x24") {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t n = read(fds[0], buffer, sizeof buffer - 1); // the server writes its number
        close(fds[0]);
        if (n > 0)
            name_ = ":" + std::string(buffer, static_cast<size_t>(n));
        while (!name_.empty() && (name_.back() == '\n' || name_.back() == ' '))
            name_.pop_back();
        if (!name_.empty())
            setenv("DISPLAY", name_.c_str(), 1);
    }
    ~XServer() { Stop(); }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool Running() const { return !name_.empty(); }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace os2::display::xtest
