// DosBeep: synchronous, as the speaker was. Every tone goes into the beep log first, so tests
// can read what sounded whichever sink plays it.
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "hooks.h"
#include "internal.h"

namespace os2::dos {
namespace {

// A chart whose reading fails sounds every period for as long as the program runs: the log
// keeps the latest tones only.
constexpr size_t kBeepsKept = 256;

struct BeepState {
    std::mutex lock;
    BeepSink sink;
    BeepSink speaker;
    std::deque<BeepRecord> log;
};

BeepState& Beeps() {
    static Immortal<BeepState> state;
    return *state;
}

} // namespace

void SetBeepSink(BeepSink sink) {
    auto& state = Beeps();
    std::lock_guard guard(state.lock);
    state.sink = std::move(sink);
}

void SetSpeaker(BeepSink speaker) {
    auto& state = Beeps();
    std::lock_guard guard(state.lock);
    state.speaker = std::move(speaker);
}

std::vector<BeepRecord> BeepLog() {
    auto& state = Beeps();
    std::lock_guard guard(state.lock);
    return {state.log.begin(), state.log.end()};
}

void ClearBeepLog() {
    auto& state = Beeps();
    std::lock_guard guard(state.lock);
    state.log.clear();
}

} // namespace os2::dos

APIRET APIENTRY DosBeep(ULONG frequency, ULONG duration) {
    if (frequency < 0x25 || frequency > 0x7FFF)
        return ERROR_INVALID_PARAMETER;
    os2::dos::BeepSink sink;
    {
        auto& state = os2::dos::Beeps();
        std::lock_guard guard(state.lock);
        if (state.log.size() == os2::dos::kBeepsKept)
            state.log.pop_front();
        state.log.push_back({frequency, duration});
        sink = state.sink ? state.sink : state.speaker;
    }
    // The tone plays outside the lock, so beeps from several threads overlap as they would.
    if (sink)
        sink(frequency, duration);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(duration));
    return NO_ERROR;
}
