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
    // `without`: an extension the server does not offer ("MIT-SHM").
    explicit XServer(const char* screen = "320x240x24", const char* without = nullptr) {
        // Servers of other tests start at the same time; one that loses a race ends at once.
        for (int attempt = 0; attempt < 5 && name_.empty(); ++attempt)
            Start(screen, without);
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
    void Start(const char* screen, const char* without) {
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
            const char* disable = without ? "-extension" : nullptr;
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                   "tcp", disable, without, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number; // the server writes its display number once it is ready
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
        else
            Stop();
    }

    pid_t pid_ = -1;
    std::string name_;
};

} // namespace os2::display::xtest
