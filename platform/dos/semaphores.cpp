// Private mutex semaphores: recursive for their owner, with a time-out on request.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "internal.h"
#include "os2dos.h"

namespace os2::dos {
namespace {

// Keeps mutex semaphores in a table from handle to shared state, where a depth of 0 means free and
// the owner counts only above that. Request and release look the handle up under the table's lock
// and drop it before taking the semaphore's own, so a waiting thread does not hold up other
// handles. Close takes both locks, the table's first.
struct MutexSem {
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;
    ULONG depth = 0;
};

struct SemTable {
    std::mutex lock;
    std::map<HMTX, std::shared_ptr<MutexSem>> sems;
    HMTX next = 1;
};

SemTable& Table() {
    static Immortal<SemTable> table;
    return *table;
}

// The shared pointer keeps the semaphore alive for the caller even if another thread closes the
// handle meanwhile.
std::shared_ptr<MutexSem> Find(HMTX hmtx) {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.sems.find(hmtx);
    return it == table.sems.end() ? nullptr : it->second;
}

} // namespace
} // namespace os2::dos

using os2::dos::MutexSem;

APIRET APIENTRY DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL fState) {
    (void)flAttr;
    if (!phmtx)
        return ERROR_INVALID_PARAMETER;
    if (pszName && *pszName)
        return ERROR_INVALID_NAME; // only private semaphores live here
    auto sem = std::make_shared<MutexSem>();
    // Set before the semaphore enters the table, so no other thread can see it unowned.
    if (fState) {
        sem->owner = std::this_thread::get_id();
        sem->depth = 1;
    }
    auto& table = os2::dos::Table();
    std::lock_guard guard(table.lock);
    HMTX handle = table.next++;
    table.sems[handle] = std::move(sem);
    *phmtx = handle;
    return NO_ERROR;
}

APIRET APIENTRY DosRequestMutexSem(HMTX hmtx, ULONG msec) {
    auto sem = os2::dos::Find(hmtx);
    if (!sem)
        return ERROR_INVALID_HANDLE;
    auto self = std::this_thread::get_id();
    std::unique_lock guard(sem->lock);
    // A nested request returns at once; two requests by the owner need two releases.
    if (sem->depth > 0 && sem->owner == self) {
        ++sem->depth;
        return NO_ERROR;
    }
    auto free = [&] { return sem->depth == 0; };
    // A time-out of 0 tests the semaphore once and returns without waiting.
    if (msec == SEM_INDEFINITE_WAIT)
        sem->released.wait(guard, free);
    else if (!sem->released.wait_for(guard, std::chrono::milliseconds(msec), free))
        return ERROR_TIMEOUT;
    sem->owner = self;
    sem->depth = 1;
    return NO_ERROR;
}

APIRET APIENTRY DosReleaseMutexSem(HMTX hmtx) {
    auto sem = os2::dos::Find(hmtx);
    if (!sem)
        return ERROR_INVALID_HANDLE;
    std::lock_guard guard(sem->lock);
    if (sem->depth == 0 || sem->owner != std::this_thread::get_id())
        return ERROR_NOT_OWNER;
    if (--sem->depth == 0) {
        sem->owner = {};
        sem->released.notify_one();
    }
    return NO_ERROR;
}

APIRET APIENTRY DosCloseMutexSem(HMTX hmtx) {
    auto& table = os2::dos::Table();
    std::lock_guard guard(table.lock);
    auto it = table.sems.find(hmtx);
    if (it == table.sems.end())
        return ERROR_INVALID_HANDLE;
    {
        // This guard must end before the erase below, which may destroy the mutex it holds.
        std::lock_guard semGuard(it->second->lock);
        if (it->second->depth > 0 && it->second->owner != std::this_thread::get_id())
            return ERROR_SEM_BUSY;
    }
    table.sems.erase(it);
    return NO_ERROR;
}
