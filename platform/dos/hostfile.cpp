#include "hostfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace os2::dos {
namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::optional<std::string> ReadHostFile(const std::string& path, size_t limit) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return std::nullopt;
    std::string text;
    char chunk[4096];
    while (text.size() < limit) {
        ssize_t got = ::read(file.fd, chunk, std::min(sizeof chunk, limit - text.size()));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

bool WriteHostFile(const std::string& path, std::string_view text) {
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        return false;
    while (!text.empty()) {
        ssize_t put = ::write(file.fd, text.data(), text.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        text.remove_prefix(static_cast<size_t>(put));
    }
    int fd = file.fd;
    file.fd = -1;
    return ::close(fd) == 0;
}

} // namespace os2::dos
