// The message recorder and its comparison with a table.
#include "msgsequence.h"

#include <algorithm>
#include <atomic>
#include <sstream>

namespace os2::testing {

namespace {

// Records the messages that the window manager's observer hook reports for the watched windows,
// and compares them with a table. The hook is a static function, so it finds its recorder through
// this pointer, which is set before the hook goes in and cleared after it comes out. Messages can
// arrive on several threads, so the list is touched only under the lock, and the comparison works
// on a copy.
std::atomic<MessageRecorder*> current{nullptr};

const char* Name(Delivery how) {
    switch (how) {
    case Delivery::Sent:
        return "sent";
    case Delivery::Posted:
        return "posted";
    case Delivery::Default:
        return "default";
    }
    return "?";
}

// A parameter left out of the table fits whatever came; one given as null fits only null.
bool Fits(const Expected& e, const Delivered& d) {
    return e.hwnd == d.hwnd && e.msg == d.msg && e.how == d.how && (!e.mp1 || *e.mp1 == d.mp1) &&
           (!e.mp2 || *e.mp2 == d.mp2);
}

void Describe(std::ostream& out, HWND hwnd, ULONG msg, Delivery how, const void* mp1,
              const void* mp2) {
    out << "  window " << hwnd << " message 0x" << std::hex << msg << std::dec << " " << Name(how)
        << " (" << mp1 << ", " << mp2 << ")\n";
}

} // namespace

MessageRecorder::MessageRecorder(std::vector<HWND> windows, std::vector<ULONG> only)
    : windows_(std::move(windows)), only_(std::move(only)) {
    EXPECT_EQ(current, nullptr) << "one message recorder at a time";
    current = this;
    pm::SetMessageObserver(&MessageRecorder::Observe);
}

MessageRecorder::~MessageRecorder() {
    pm::SetMessageObserver(nullptr);
    current = nullptr;
}

void MessageRecorder::Observe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how) {
    MessageRecorder* r = current;
    // The two filter lists are const after construction, so they are read here without the lock.
    if (!r || std::find(r->windows_.begin(), r->windows_.end(), hwnd) == r->windows_.end())
        return;
    if (!r->only_.empty() && std::find(r->only_.begin(), r->only_.end(), msg) == r->only_.end())
        return;
    std::lock_guard guard(r->lock_);
    r->heard_.push_back({hwnd, msg, mp1, mp2, how});
}

std::vector<Delivered> MessageRecorder::Heard() const {
    std::lock_guard guard(lock_);
    return heard_;
}

void MessageRecorder::Clear() {
    std::lock_guard guard(lock_);
    heard_.clear();
}

::testing::AssertionResult MessageRecorder::Matches(const std::vector<Expected>& table) const {
    std::vector<Delivered> heard = Heard();
    size_t at = 0;
    bool same = true;
    // Walks the table once, with `at` on the next message not yet matched. For a table of A,
    // optional B, C and the messages A, C: A moves `at` to 1, B does not fit and is passed over, C
    // moves it to 2, the end. An optional line keeps a message it fits, so before an identical
    // required line it needs that message heard twice.
    for (const Expected& e : table) {
        if (at < heard.size() && Fits(e, heard[at]))
            ++at;
        else if (!e.optional)
            same = false;
    }
    // Messages left over after the last line also make a mismatch.
    if (same && at == heard.size())
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "expected:\n";
    // A parameter left open prints as null here, just like one given as null.
    for (const Expected& e : table)
        Describe(out, e.hwnd, e.msg, e.how, e.mp1 ? *e.mp1 : nullptr, e.mp2 ? *e.mp2 : nullptr);
    out << "heard:\n";
    for (const Delivered& d : heard)
        Describe(out, d.hwnd, d.msg, d.how, d.mp1, d.mp2);
    return ::testing::AssertionFailure() << out.str();
}

} // namespace os2::testing
