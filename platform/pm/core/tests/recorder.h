// Test windows that record the traffic they receive, so that tests state expected message
// sequences as tables.
#pragma once

#include "os2.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pmtest {

struct Traffic {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

// Everything the recording class saw, in order.
std::vector<Traffic>& Log();
// Messages of the log that are in `wanted` (others are left out), as (window, message) pairs.
std::vector<std::pair<HWND, ULONG>> Filtered(const std::vector<ULONG>& wanted);

// "Recorder": records every message, paints itself white on WM_PAINT, passes the rest to
// WinDefWindowProc. Returning TRUE from WM_CREATE when the window text is "abort".
// WM_USER + 5 answers its mp1.
extern const char* const kRecorderClass;
constexpr ULONG kEcho = WM_USER + 5;
void RegisterRecorder(HAB hab, ULONG classStyle = 0);

// Fails a hang: unless cancelled within the limit, it posts WM_QUIT to the queue so that a
// blocked WinGetMsg returns, and remembers that it fired.
class Watchdog {
  public:
    Watchdog(HMQ hmq, int limitMs);
    ~Watchdog();
    bool Fired() const { return fired_; }

  private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool cancelled_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace pmtest
