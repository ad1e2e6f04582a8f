// One running instance of a program per system: the system folder the layer uses, which a
// watched host has apart from the local one. The instance listens on a socket in that folder,
// which only its owner may write (the layer's trust rule), and each end checks the other's
// user by its peer credentials: another user can neither pose as the instance, nor reach it,
// nor keep it from starting.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>

namespace os2::host {

class SingleInstance {
  public:
    enum class Outcome {
        First,      // this process is the instance now (also when no check could be made)
        Forwarded,  // another instance runs and has been asked to come forward
        Unanswered, // another instance runs but did not answer in time
    };

    // `forward` runs on a thread of the instance's own each time another start asks.
    SingleInstance(const char* program, std::function<void()> forward);
    ~SingleInstance(); // this process is no longer the instance
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome outcome() const { return outcome_; }
    pid_t other() const { return other_; } // the running instance, unless First

  private:
    class Listener;
    Outcome outcome_ = Outcome::First;
    pid_t other_ = 0;
    std::unique_ptr<Listener> listener_;
};

} // namespace os2::host
