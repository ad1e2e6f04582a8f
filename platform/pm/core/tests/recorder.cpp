// The recording test window.
#include "recorder.h"

#include <algorithm>
#include <cstring>

namespace pmtest {

// A window procedure appends each message to one log for the whole process, and the tests read it
// back whole or filtered. The Watchdog is a separate helper that guards blocking loops from a
// thread of its own.
const char* const kRecorderClass = "Recorder";

std::vector<Traffic>& Log() {
    static std::vector<Traffic> log;
    return log;
}

std::vector<std::pair<HWND, ULONG>> Filtered(const std::vector<ULONG>& wanted) {
    std::vector<std::pair<HWND, ULONG>> out;
    for (const Traffic& t : Log())
        if (std::find(wanted.begin(), wanted.end(), t.msg) != wanted.end())
            out.emplace_back(t.hwnd, t.msg);
    return out;
}

namespace {

MRESULT EXPENTRY RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Logged before handling, so messages caused by the handling follow it.
    Log().push_back(Traffic{hwnd, msg, mp1, mp2});
    switch (msg) {
    case WM_CREATE: {
        auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        // A nonzero answer refuses the creation; missing data or text lets it go on.
        return MRFROMSHORT(cs && cs->pszText && std::strcmp(cs->pszText, "abort") == 0);
    }
    case kEcho:
        return mp1;
    case WM_PAINT: {
        RECTL r;
        // Begin and end clear the update region; otherwise WM_PAINT would keep coming.
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_WHITE);
        WinEndPaint(hps);
        return nullptr;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

} // namespace

void RegisterRecorder(HAB hab, ULONG classStyle) {
    WinRegisterClass(hab, kRecorderClass, RecorderProc, classStyle, 4);
    // The log outlives each test.
    Log().clear();
}

} // namespace pmtest

namespace pmtest {

Watchdog::Watchdog(HMQ hmq, int limitMs) {
    thread_ = std::thread([this, hmq, limitMs] {
        std::unique_lock<std::mutex> lock(lock_);
        // The predicate ignores spurious wakeups and notices a cancel made before the wait began.
        if (!cv_.wait_for(lock, std::chrono::milliseconds(limitMs),
                          [this] { return cancelled_; })) {
            // Set before the post, so whoever receives this WM_QUIT finds Fired true.
            fired_ = true;
            WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
        }
    });
}

Watchdog::~Watchdog() {
    {
        // The lock must be released before the join, as the thread needs it to wake up and finish.
        std::lock_guard<std::mutex> lock(lock_);
        cancelled_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

} // namespace pmtest
