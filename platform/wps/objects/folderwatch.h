// Waiting for a file to appear in a folder without looking again and again:
// the kernel's notice of a new entry (inotify) or a wake-up from another thread ends the wait.
#pragma once

#include <string>

namespace os2::wps {

// An event descriptor another thread signals to end a wait.
class WakeUp {
  public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;
    int Fd() const { return fd_; }
    void Signal();
    void Clear();

  private:
    int fd_;
};

class WatchedFolder {
  public:
    // `folder`: the folder's host path; `wakeFd`: readable when the wait should end.
    WatchedFolder(const std::string& folder, int wakeFd);
    ~WatchedFolder();
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;

    bool Usable() const { return watch_ >= 0; }
    enum class Outcome { Appeared, WokenUp, FolderGone };
    // Sleeps until an entry named `name` is created or moved into the folder, the wake-up
    // comes, or the folder itself is removed or moved away.
    Outcome WaitFor(const std::string& name);

  private:
    int inotify_ = -1;
    int watch_ = -1;
    int wakeFd_;
};

} // namespace os2::wps
