// The text of a small settings file, read again only when the file changed: another size,
// another modification or status-change time, or another file in its place. A file modified
// within the last two seconds is read at every use, as its times may not move at a further
// change within the same tick of the file system's clock.
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <string_view>

namespace os2::dos {

class FileSnapshot {
  public:
    // Calls `use` with the file's text (empty when it cannot be read), under the snapshot's
    // own lock, and returns what `use` returns.
    template <typename Use> auto With(const std::string& path, Use&& use) {
        std::lock_guard guard(lock_);
        Refresh(path);
        return use(std::string_view(text_));
    }
    void Forget();

  private:
    void Refresh(const std::string& path);

    std::mutex lock_;
    bool valid_ = false;
    std::string path_;
    struct stat stamp_ {};
    std::string text_;
};

} // namespace os2::dos
