// Message sequences: what windows hear, in order, with how each message came to them (sent,
// posted, or passed on to the default processing) and its parameters, compared with a table
// of what a test expects.
//
//   MessageRecorder recorder({frame, client}, {WM_CLOSE, WM_SYSCOMMAND});
//   Click(...); PumpUntilIdle();
//   EXPECT_TRUE(recorder.Matches({{client, WM_CLOSE, Delivery::Sent},
//                                 {client, WM_CLOSE, Delivery::Default}}));
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

#include "os2.h"
#include "pm/core/hooks.h"

namespace os2::testing {

using pm::Delivery;

struct Delivered {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr, mp2 = nullptr;
    Delivery how = Delivery::Sent;
};

// One line of a table. Parameters are compared where given; an optional line may be missing
// from what was heard (a message that comes or not, as the state of the moment says).
struct Expected {
    HWND hwnd = 0;
    ULONG msg = 0;
    Delivery how = Delivery::Sent;
    std::optional<MPARAM> mp1 = std::nullopt, mp2 = std::nullopt;
    bool optional = false;
};

// Records, while it lives, the traffic of the windows it watches (messages of `only`, all when
// empty). One recorder at a time.
class MessageRecorder {
  public:
    explicit MessageRecorder(std::vector<HWND> windows, std::vector<ULONG> only = {});
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<Delivered> Heard() const;
    void Clear();
    // Whether what was heard is the table, line for line; the failure shows both.
    ::testing::AssertionResult Matches(const std::vector<Expected>& table) const;

  private:
    static void Observe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Delivery how);

    const std::vector<HWND> windows_;
    const std::vector<ULONG> only_;
    mutable std::mutex lock_; // procedures of other threads are heard on their threads
    std::vector<Delivered> heard_;
};

} // namespace os2::testing
