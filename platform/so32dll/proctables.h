// The host's /proc tables as the module reads them: each file kept open and read afresh with
// pread, and a reading shared by the requests that come within a short time of it, so the
// charts that sample in the same period read each table once between them.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

namespace so32 {

class ProcTable {
  public:
    // `wholeInOneRead`: a file the kernel makes in one piece (snmp, netstat), which a single
    // read with room to spare returns whole; others (net/dev) are read until their end.
    ProcTable(const char* path, bool wholeInOneRead) : path_(path), whole_(wholeInOneRead) {}

    // Calls use(text, fresh): the file's text (empty when it cannot be read) and whether it
    // was read by this call rather than shared from a recent one. Callers serialise.
    template <typename Use> auto With(std::chrono::milliseconds shareFor, Use&& use) {
        bool fresh = Refresh(shareFor);
        return use(std::string_view(room_.get(), used_), fresh);
    }

  private:
    bool Refresh(std::chrono::milliseconds shareFor);
    bool Read();
    // A larger room, which keeps the first `keep` bytes of the text read so far.
    void Grow(size_t size, size_t keep);

    const char* path_;
    bool whole_;
    int fd_ = -1;
    // The text is read into a room that is never cleared: it grows only when a read fills it.
    std::unique_ptr<char[]> room_;
    size_t roomSize_ = 0;
    size_t used_ = 0;
    bool have_ = false;
    std::chrono::steady_clock::time_point readAt_{};
};

} // namespace so32
