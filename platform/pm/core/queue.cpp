// Message queues and the message loop.
//
// The queue's promises, kept here:
// - Posted messages keep their order; WinPostMsg works from any thread, also one without a
//   queue, and wakes the owner (inside the driver's wait, if it sleeps there).
// - WM_PAINT and WM_TIMER are never stored: they are made up when the queue holds nothing
//   else, so all invalidations since the last paint become one WM_PAINT, and a timer has at most
//   one WM_TIMER pending.
// - A message for a window that has been destroyed is dropped, never delivered.
// - Messages sent from other threads run whenever this thread is in the message system.
// - Before the loop blocks, everything drawn is presented to the display.
#include "gpi/fonts.h"
#include "hooks.h"
#include "wm.h"

#include "dos/clock.h"
#include "dos/memory.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace os2::pm {

namespace {

bool quitSeen = false;
std::atomic<HMQ> registeredQueue{0}; // the queue that answers the system's quit requests
POINTL pointer{0, 0};                // last known pointer position on the desktop
RunningProgramHook runningPrograms{nullptr, nullptr}; // set before the first queue
thread_local POINTL dispatched{0, 0};

// The filter of WinGetMsg/WinPeekMsg: a window and its descendants, and a message range
// (first > last excludes the messages between them). Called with the lock held.
bool Matches(const QMSG& m, HWND filter, ULONG first, ULONG last) {
    if (first != 0 || last != 0) {
        bool inRange =
            first <= last ? (m.msg >= first && m.msg <= last) : !(m.msg > last && m.msg < first);
        if (!inRange)
            return false;
    }
    if (filter != 0) {
        HWND h = m.hwnd;
        while (h != 0 && h != filter) {
            auto it = G().windows.find(h);
            h = it == G().windows.end() ? 0 : it->second->parent;
        }
        return h == filter;
    }
    return true;
}

QMSG MakeMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = NowMs();
    m.ptl = pointer;
    return m;
}

// Tells the queue's waiting threads; true when its owner sleeps in the driver's wait, which
// must then be woken. Called with the lock held.
bool TellLocked(Queue& q) {
    q.wakeup.notify_all();
    if (!q.sleepingInDriver || !G().driver)
        return false;
    // One wake-up is enough until the owner looks at its queue again.
    q.sleepingInDriver = false;
    return true;
}

// Puts a message on a queue, under the lock, and wakes its thread once the lock is let go: the
// woken thread's first act is to take the lock, which the poster no longer holds by then.
class Poster {
  public:
    Poster() : guard_(G().lock) {}
    ~Poster() {
        guard_.unlock();
        if (wakeDriver_)
            WakeDriver();
    }
    bool Push(Queue& q, const QMSG& m) {
        if (q.posted.size() >= q.capacity) {
            SetError(PMERR_QUEUE_FULL);
            return false;
        }
        q.posted.push_back(m);
        wakeDriver_ = TellLocked(q) || wakeDriver_;
        return true;
    }

  private:
    std::unique_lock<std::mutex> guard_;
    bool wakeDriver_ = false;
};

// Something arrived that the owner must look at before it waits. Called with the lock held.
bool WorkWaiting(const Queue& q) {
    return !q.posted.empty() || !q.sent.empty() || !q.invalidations.empty();
}

// Runs the sends other threads left for this one.
void RunSentMessages(Queue& q) {
    for (;;) {
        SentMessage* s = nullptr;
        {
            std::lock_guard<std::mutex> guard(G().lock);
            if (q.sent.empty())
                return;
            s = q.sent.front();
            q.sent.pop_front();
        }
        Window* w = Win(s->hwnd);
        MRESULT r = w ? CallProc(w, s->msg, s->mp1, s->mp2) : nullptr;
        std::lock_guard<std::mutex> guard(G().lock);
        s->result = r;
        s->done = true;
        for (auto& [tid, other] : G().queues)
            other->wakeup.notify_all();
        if (G().driver)
            G().driver->Wake();
    }
}

// The next due timer of this queue, made into a WM_TIMER.
bool TakeTimer(Queue& q, QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    auto now = os2::dos::ClockNow();
    std::lock_guard<std::mutex> guard(G().lock);
    for (Timer& t : q.timers) {
        if (t.due > now)
            continue;
        QMSG m = MakeMessage(t.hwnd, WM_TIMER, MPFROMLONG(t.id), MPVOID);
        if (!Matches(m, filter, first, last))
            continue;
        if (remove)
            t.due = now + std::chrono::milliseconds(t.interval); // missed ticks are not repeated
        out = m;
        return true;
    }
    return false;
}

int MsUntilNextTimer(Queue& q) {
    std::lock_guard<std::mutex> guard(G().lock);
    if (q.timers.empty())
        return -1;
    auto now = os2::dos::ClockNow();
    auto next = q.timers.front().due;
    for (const Timer& t : q.timers)
        next = std::min(next, t.due);
    if (next <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
}

bool TakePosted(Queue& q, QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    std::lock_guard<std::mutex> guard(G().lock);
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->hwnd != 0 && G().windows.find(it->hwnd) == G().windows.end()) {
            it = q.posted.erase(it); // its window is gone
            continue;
        }
        if (Matches(*it, filter, first, last)) {
            out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

// One attempt to find a message, without blocking.
thread_local Clock::time_point lastPresent;

// A busy loop that never blocks still shows what it draws, a few times a second.
void PresentNowAndThen() {
    auto now = Clock::now();
    if (now - lastPresent < std::chrono::milliseconds(50))
        return;
    lastPresent = now;
    PresentAll();
}

bool FindMessage(Queue& q, QMSG& out, HWND filter, ULONG first, ULONG last, bool remove) {
    RunSentMessages(q);
    RunForeignInvalidations(q);
    PresentNowAndThen();
    if (TakePosted(q, out, filter, first, last, remove))
        return true;
    // Host events are read one at a time when nothing posted waits, so that each input
    // message finds the windows as the ones before it left them (capture, focus, positions).
    bool display = std::this_thread::get_id() == G().displayThread;
    while (display && !G().connectionLost && PollDriver(0)) {
        if (TakePosted(q, out, filter, first, last, remove))
            return true;
    }
    if (display && G().connectionLost) {
        out = MakeMessage(0, WM_QUIT, MPVOID, MPVOID);
        return true;
    }
    HWND paint = 0;
    if (FindPaint(q, paint)) {
        std::lock_guard<std::mutex> guard(G().lock);
        QMSG m = MakeMessage(paint, WM_PAINT, MPVOID, MPVOID);
        if (Matches(m, filter, first, last)) {
            out = m;
            return true;
        }
    }
    return TakeTimer(q, out, filter, first, last, remove);
}

// Blocks until something may have arrived for the queue. The keeper of the virtual clock
// waits for its next timer by letting the time pass.
void WaitForWork(Queue& q) {
    PresentAll();
    gpi::ReleaseUnusedFonts();
    if (G().topLevelFreed.exchange(false))
        os2::dos::GiveBackUnusedMemory();
    lastPresent = Clock::now();
    int timeout = MsUntilNextTimer(q);
    if (timeout >= 0 && os2::dos::KeepsVirtualTime()) {
        os2::dos::AdvanceClock(std::chrono::milliseconds(timeout));
        return;
    }
    bool display = std::this_thread::get_id() == G().displayThread && G().driver;
    if (display) {
        {
            std::lock_guard<std::mutex> guard(G().lock);
            if (WorkWaiting(q))
                return;
            q.sleepingInDriver = true;
        }
        PollDriver(timeout);
        std::lock_guard<std::mutex> guard(G().lock);
        q.sleepingInDriver = false;
        return;
    }
    std::unique_lock<std::mutex> guard(G().lock);
    if (WorkWaiting(q))
        return;
    if (timeout < 0)
        q.wakeup.wait(guard);
    else
        q.wakeup.wait_for(guard, std::chrono::milliseconds(timeout));
}

// A step of the virtual clock may have made timers due: every queue looks again.
void WakeQueuesOnClockSteps() {
    static std::once_flag once;
    std::call_once(once, [] {
        os2::dos::SetClockStepListener([] {
            std::lock_guard<std::mutex> guard(G().lock);
            for (auto& [tid, q] : G().queues) {
                q->wakeup.notify_all();
                if (q->sleepingInDriver && G().driver)
                    G().driver->Wake();
            }
        });
    });
}

} // namespace

void WakeLocked(Queue& q) {
    if (TellLocked(q))
        G().driver->Wake();
}

std::shared_ptr<Queue> ThreadQueue() {
    std::lock_guard<std::mutex> guard(G().lock);
    auto it = G().queues.find(std::this_thread::get_id());
    return it == G().queues.end() ? nullptr : it->second;
}

bool PostTo(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Poster poster;
    auto it = G().windows.find(hwnd);
    if (it == G().windows.end() || !it->second->queue) {
        SetError(PMERR_INVALID_HWND);
        return false;
    }
    return poster.Push(*it->second->queue, MakeMessage(hwnd, msg, mp1, mp2));
}

bool PostInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, POINTL desktop) {
    Poster poster;
    pointer = desktop;
    auto it = G().windows.find(hwnd);
    if (it == G().windows.end() || !it->second->queue)
        return false;
    return poster.Push(*it->second->queue, MakeMessage(hwnd, msg, mp1, mp2));
}

POINTL DispatchedPointer() {
    return dispatched;
}

bool PumpUntilIdle(int limitMs) {
    auto q = ThreadQueue();
    if (!q)
        return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    HAB hab = q->hab;
    while (Clock::now() < deadline) {
        QMSG m;
        if (!FindMessage(*q, m, 0, 0, 0, true)) {
            PresentAll();
            return true;
        }
        if (m.msg == WM_QUIT) {
            quitSeen = true;
            continue;
        }
        WinDispatchMsg(hab, &m);
    }
    return false;
}

void PumpFor(int ms) {
    auto q = ThreadQueue();
    if (!q)
        return;
    auto deadline = os2::dos::ClockNow() + std::chrono::milliseconds(ms);
    while (os2::dos::ClockNow() < deadline) {
        QMSG m;
        if (FindMessage(*q, m, 0, 0, 0, true)) {
            if (m.msg == WM_QUIT)
                quitSeen = true;
            else
                WinDispatchMsg(q->hab, &m);
            continue;
        }
        PresentAll();
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - os2::dos::ClockNow())
                .count());
        if (left <= 0)
            break;
        int wait =
            std::min(left, std::max(1, MsUntilNextTimer(*q) < 0 ? left : MsUntilNextTimer(*q)));
        if (os2::dos::KeepsVirtualTime())
            os2::dos::AdvanceClock(std::chrono::milliseconds(wait));
        else if (std::this_thread::get_id() == G().displayThread && G().driver)
            PollDriver(wait);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 5)));
    }
    // The virtual clock stands at the end now: what fell due there is dispatched too.
    if (os2::dos::KeepsVirtualTime())
        PumpUntilIdle(5000);
    PresentAll();
}

bool QuitSeen() {
    return quitSeen;
}
void ClearQuit() {
    quitSeen = false;
}

void SetTimerFailure(bool fail) {
    G().failTimers = fail;
}

void SetRunningProgramHook(RunningProgramHook hook) {
    runningPrograms = hook;
}

} // namespace os2::pm

using namespace os2::pm;

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg) {
    WakeQueuesOnClockSteps();
    std::unique_lock<std::mutex> guard(G().lock);
    auto& slot = G().queues[std::this_thread::get_id()];
    if (slot) {
        SetError(PMERR_INVALID_PARAMETER);
        return 0;
    }
    slot = std::make_shared<Queue>();
    slot->hmq = G().nextQueue++;
    slot->hab = hab;
    slot->thread = std::this_thread::get_id();
    if (cmsg > 0)
        slot->capacity = std::max<size_t>(static_cast<size_t>(cmsg), 1u << 16);
    HMQ hmq = slot->hmq;
    guard.unlock();
    // Of threads making their first queues at once, one registers the program.
    HMQ none = 0;
    if (runningPrograms.enter && registeredQueue.compare_exchange_strong(none, hmq))
        runningPrograms.enter(hmq);
    return hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    std::vector<HWND> mine;
    std::shared_ptr<Queue> q;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().queues.find(std::this_thread::get_id());
        if (it == G().queues.end() || it->second->hmq != hmq)
            return FALSE;
        q = it->second;
        for (HWND top : G().topLevels)
            if (G().windows.count(top) && G().windows[top]->queue == q)
                mine.push_back(top);
        for (auto& [h, w] : G().windows)
            if (w->queue == q && w->parent == HWND_OBJECT)
                mine.push_back(h);
    }
    for (HWND h : mine)
        WinDestroyWindow(h);
    if (runningPrograms.leave && hmq == registeredQueue) {
        runningPrograms.leave();
        registeredQueue = 0;
    }
    std::lock_guard<std::mutex> guard(G().lock);
    G().queues.erase(std::this_thread::get_id());
    return TRUE;
}

BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
    auto q = ThreadQueue();
    if (!q || !pqmsg)
        return FALSE;
    for (;;) {
        if (FindMessage(*q, *pqmsg, hwndFilter, msgFirst, msgLast, true))
            return pqmsg->msg != WM_QUIT;
        WaitForWork(*q);
    }
}

BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                         ULONG fl) {
    auto q = ThreadQueue();
    if (!q || !pqmsg)
        return FALSE;
    return FindMessage(*q, *pqmsg, hwndFilter, msgFirst, msgLast, (fl & PM_REMOVE) != 0);
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg || pqmsg->hwnd == 0)
        return nullptr;
    Window* w = Win(pqmsg->hwnd);
    if (!w)
        return nullptr;
    POINTL saved = dispatched;
    dispatched = pqmsg->ptl;
    MRESULT r = CallProc(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, Delivery::Posted);
    dispatched = saved;
    return r;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (hwnd == 0) {
        Poster poster;
        auto it = G().queues.find(std::this_thread::get_id());
        if (it == G().queues.end())
            return FALSE;
        return poster.Push(*it->second, MakeMessage(0, msg, mp1, mp2));
    }
    return PostTo(hwnd, msg, mp1, mp2);
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Poster poster;
    for (auto& [tid, q] : G().queues)
        if (q->hmq == hmq)
            return poster.Push(*q, MakeMessage(0, msg, mp1, mp2));
    return FALSE;
}

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    std::shared_ptr<Queue> target;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().windows.find(hwnd);
        if (it == G().windows.end()) {
            SetError(PMERR_INVALID_HWND);
            return nullptr;
        }
        target = it->second->queue;
    }
    if (!target || target->thread == std::this_thread::get_id())
        return CallProc(Win(hwnd), msg, mp1, mp2);
    // Another thread's window: hand the message over and wait, running sends made to us.
    auto mine = ThreadQueue();
    if (!mine) {
        SetError(PMERR_NO_MSG_QUEUE);
        return nullptr;
    }
    SentMessage s{hwnd, msg, mp1, mp2, nullptr, false};
    {
        std::lock_guard<std::mutex> guard(G().lock);
        target->sent.push_back(&s);
        WakeLocked(*target);
    }
    for (;;) {
        RunSentMessages(*mine);
        std::unique_lock<std::mutex> guard(G().lock);
        if (s.done)
            return s.result;
        if (G().windows.find(hwnd) == G().windows.end()) {
            auto it = std::find(target->sent.begin(), target->sent.end(), &s);
            if (it != target->sent.end()) {
                target->sent.erase(it);
                return nullptr;
            }
        }
        mine->wakeup.wait_for(guard, std::chrono::milliseconds(20));
    }
}

ULONG APIENTRY WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    if (G().failTimers)
        return 0;
    std::shared_ptr<Queue> q;
    if (hwnd) {
        std::lock_guard<std::mutex> guard(G().lock);
        auto it = G().windows.find(hwnd);
        if (it == G().windows.end()) {
            SetError(PMERR_INVALID_HWND);
            return 0;
        }
        q = it->second->queue;
    } else {
        q = ThreadQueue();
    }
    if (!q)
        return 0;
    std::lock_guard<std::mutex> guard(G().lock);
    if (!hwnd)
        idTimer = G().nextTimerId++;
    if (idTimer == 0)
        return 0;
    // "As fast as possible" is one tick of the clock, not a busy loop.
    dtTimeout = std::max<ULONG>(dtTimeout, 10);
    auto due = os2::dos::ClockNow() + std::chrono::milliseconds(dtTimeout);
    for (Timer& t : q->timers)
        if (t.hwnd == hwnd && t.id == idTimer) {
            t.interval = dtTimeout;
            t.due = due;
            return idTimer;
        }
    q->timers.push_back(Timer{hwnd, idTimer, dtTimeout, due});
    q->wakeup.notify_all();
    return idTimer;
}

BOOL APIENTRY WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    std::lock_guard<std::mutex> guard(G().lock);
    for (auto& [tid, q] : G().queues) {
        auto it = std::find_if(q->timers.begin(), q->timers.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
        if (it != q->timers.end()) {
            q->timers.erase(it);
            return TRUE;
        }
    }
    if (hwnd && !FindLocked(hwnd))
        SetError(PMERR_INVALID_HWND);
    return FALSE;
}
