// A process-wide table of handles whose room is used again: an entry that goes leaves its slot,
// and what the slot's value holds, to the next entry, so a space or region made for every paint
// allocates nothing once the table has its slots. A handle holds its slot and the slot's
// generation, which moves on when the entry goes: a stale handle stays invalid, and a slot whose
// generation has run out is never used again. Slots never move, so a value found stays where it
// is until its entry goes.
#pragma once

#include "os2def.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace os2::gpi {

// What a table's handles stand for: handles of different kinds never match.
enum class HandleKind : uint8_t { Space = 1, Region = 2 };

template <class T> class HandleTable {
    static_assert(sizeof(LHANDLE) == 8, "a handle holds a 32-bit generation beside its slot");

  public:
    explicit HandleTable(HandleKind kind) : kind_(static_cast<uint8_t>(kind)) {}

    // A new entry, made ready by `prepare(T&)` with the table's lock held. The value is the one
    // the slot's last entry left, or a new T in a new slot. NULLHANDLE when no slot is left.
    template <class F> LHANDLE Add(F&& prepare) {
        std::lock_guard guard(lock_);
        uint32_t index = free_;
        if (index != kNone) {
            free_ = slots_[index]->nextFree;
        } else {
            if (slots_.size() >= kMaxSlots)
                return NULLHANDLE;
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back(std::make_unique<Slot>());
        }
        Slot& s = *slots_[index];
        s.live = true;
        prepare(s.value);
        return (LHANDLE{s.generation} << 32) | (LHANDLE{kind_} << kIndexBits) | index;
    }

    // Null for a handle that is not a live entry.
    T* Find(LHANDLE handle) {
        std::lock_guard guard(lock_);
        Slot* s = SlotOf(handle);
        return s ? &s->value : nullptr;
    }

    // Runs `fn(T&)` with the lock held; false for a handle that is not a live entry.
    template <class F> bool With(LHANDLE handle, F&& fn) {
        std::lock_guard guard(lock_);
        Slot* s = SlotOf(handle);
        if (s)
            fn(s->value);
        return s != nullptr;
    }

    // False for a handle that is not a live entry. The value stays in its slot for the next.
    bool Remove(LHANDLE handle) {
        std::lock_guard guard(lock_);
        Slot* s = SlotOf(handle);
        if (!s)
            return false;
        s->live = false;
        if (++s->generation != 0) {
            s->nextFree = free_;
            free_ = static_cast<uint32_t>(handle & kIndexMask);
        }
        return true;
    }

  private:
    static constexpr int kIndexBits = 24;
    static constexpr LHANDLE kIndexMask = (LHANDLE{1} << kIndexBits) - 1;
    static constexpr size_t kMaxSlots = kIndexMask;
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Slot {
        T value{};
        uint32_t generation = 0;
        uint32_t nextFree = kNone;
        bool live = false;
    };

    Slot* SlotOf(LHANDLE handle) {
        size_t index = handle & kIndexMask;
        if (((handle >> kIndexBits) & 0xFF) != kind_ || index >= slots_.size())
            return nullptr;
        Slot* s = slots_[index].get();
        return s->live && s->generation == (handle >> 32) ? s : nullptr;
    }

    std::mutex lock_;
    const uint8_t kind_;
    std::vector<std::unique_ptr<Slot>> slots_;
    uint32_t free_ = kNone; // the last slot that went, then its nextFree, ...
};

} // namespace os2::gpi
