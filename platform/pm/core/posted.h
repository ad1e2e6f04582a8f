// A queue's posted messages, oldest first. They are kept in one vector whose room stays for the
// next messages: taking the oldest moves a start mark, and the taken ones are dropped in one go
// once they are half of it, so a steady trickle of posts allocates nothing. Only the room of a
// large burst is given back, when the list has run empty.
#pragma once

#include "os2.h"

#include <cstddef>
#include <vector>

namespace os2::pm {

class PostedMessages {
  public:
    bool empty() const { return first_ == items_.size(); }
    size_t size() const { return items_.size() - first_; }
    QMSG* begin() { return items_.data() + first_; }
    QMSG* end() { return items_.data() + items_.size(); }

    void push_back(const QMSG& m) { items_.push_back(m); }

    // Removes `*it`; answers where the message after it now lies.
    QMSG* erase(QMSG* it) {
        if (it != begin()) {
            auto at = items_.begin() + (it - items_.data());
            return items_.data() + (items_.erase(at) - items_.begin());
        }
        ++first_;
        if (empty()) {
            items_.clear();
            first_ = 0;
            if (items_.capacity() > kKeptRoom)
                items_.shrink_to_fit();
        } else if (2 * first_ >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first_));
            first_ = 0;
        }
        return begin();
    }

  private:
    static constexpr size_t kKeptRoom = 256; // messages

    std::vector<QMSG> items_;
    size_t first_ = 0; // the oldest message not yet taken
};

} // namespace os2::pm
