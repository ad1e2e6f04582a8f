// The headless display: everything stays in memory.
#include "display/headless/headless_driver.h"

#include <algorithm>
#include <chrono>

namespace os2::display {

HeadlessDriver::HeadlessDriver(int width, int height, int scale)
    : width_(width), height_(height), scale_(std::max(scale, 1)) {}

HeadlessDriver::WindowState* HeadlessDriver::Find(WindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

int HeadlessDriver::ScreenWidth() const {
    std::lock_guard guard(lock_);
    return width_;
}

int HeadlessDriver::ScreenHeight() const {
    std::lock_guard guard(lock_);
    return height_;
}

std::vector<Rect> HeadlessDriver::Monitors() const {
    std::lock_guard guard(lock_);
    return monitors_.empty() ? std::vector<Rect>{Rect{0, 0, width_, height_}} : monitors_;
}

void HeadlessDriver::ChangeScreen(int width, int height, std::vector<Rect> monitors) {
    std::lock_guard guard(lock_);
    for (auto& [id, w] : windows_) {
        w.info.rect.y += height - height_;
        Event moved;
        moved.kind = EventKind::Moved;
        moved.window = id;
        moved.x = w.info.rect.x;
        moved.y = w.info.rect.y;
        moved.hostPlaced = true;
        events_.push_back(moved);
    }
    width_ = width;
    height_ = height;
    monitors_ = std::move(monitors);
    Event ev;
    ev.kind = EventKind::ScreenChanged;
    events_.push_back(ev);
    wakeup_.notify_all();
}

const HeadlessDriver::WindowState* HeadlessDriver::Find(WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowId HeadlessDriver::CreateTopLevel(const TopLevelInfo& info) {
    std::lock_guard guard(lock_);
    WindowId id = nextId_++;
    windows_[id].info = info;
    stack_.push_back(id); // a new window starts on top
    return id;
}

void HeadlessDriver::DestroyTopLevel(WindowId id) {
    std::lock_guard guard(lock_);
    if (focused_ == id)
        focused_ = 0;
    windows_.erase(id);
    std::erase(stack_, id);
}

void HeadlessDriver::SetGeometry(WindowId id, const Rect& rect) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->info.rect = rect;
}

void HeadlessDriver::SetVisible(WindowId id, bool visible) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->visible = visible;
}

void HeadlessDriver::SetTitle(WindowId id, const std::string& title) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->info.title = title;
}

void HeadlessDriver::Raise(WindowId id) {
    std::lock_guard guard(lock_);
    if (!Find(id))
        return;
    std::erase(stack_, id);
    stack_.push_back(id);
}

void HeadlessDriver::Activate(WindowId id) {
    std::lock_guard guard(lock_);
    if (!Find(id))
        return;
    std::erase(stack_, id);
    stack_.push_back(id);
    focused_ = id;
}

void HeadlessDriver::SetOwner(WindowId id, WindowId owner) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->info.owner = owner;
}

void HeadlessDriver::SetTaskList(WindowId id, TaskList taskList) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->info.taskList = taskList;
}

void HeadlessDriver::SetModal(WindowId id, bool modal) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id)) {
        w->modal = modal;
        if (modal)
            w->info.role = Role::Dialog;
    }
}

void HeadlessDriver::SetIcon(WindowId id, const std::vector<IconImage>& images) {
    std::lock_guard guard(lock_);
    if (WindowState* w = Find(id))
        w->icon = images;
}

void HeadlessDriver::Present(WindowId id, const Surface& store, const std::vector<Rect>& dirty) {
    std::lock_guard guard(lock_);
    WindowState* w = Find(id);
    if (!w)
        return;
    Surface& kept = w->presented;
    for (const auto& [area, by] : w->moves)
        if (kept.width == store.width && kept.height == store.height)
            kept.Move(area, by.first, by.second);
    w->moves.clear();
    if (kept.width != store.width || kept.height != store.height) {
        kept = store;
        w->pelsPresented += static_cast<uint64_t>(store.width) * store.height;
        return;
    }
    for (const Rect& r : dirty) {
        int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        int x1 = std::min(r.x + r.cx, store.width), y1 = std::min(r.y + r.cy, store.height);
        if (x0 < x1 && y0 < y1)
            w->pelsPresented += static_cast<uint64_t>(x1 - x0) * (y1 - y0);
        for (int y = y0; y < y1; ++y)
            std::copy(store.Row(y) + x0, store.Row(y) + x1, kept.Row(y) + x0);
    }
}

bool HeadlessDriver::Scroll(WindowId id, const Rect& area, int dx, int dy) {
    std::lock_guard guard(lock_);
    WindowState* w = Find(id);
    if (!w || w->presented.width == 0)
        return false;
    const Surface& kept = w->presented;
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x + area.cx <= kept.width && y + area.cy <= kept.height;
    };
    if (area.Empty() || !inside(area.x, area.y) || !inside(area.x + dx, area.y + dy))
        return false;
    w->moves.push_back({area, {dx, dy}});
    return true;
}

bool HeadlessDriver::WaitEvent(Event& event, int timeoutMs) {
    std::unique_lock guard(lock_);
    auto ready = [this] { return !events_.empty() || woken_; };
    // A look without a wait never sleeps: a wait for no time still arms a timer, and the
    // thread sleeps until its slack has passed.
    if (timeoutMs < 0)
        wakeup_.wait(guard, ready);
    else if (timeoutMs > 0)
        wakeup_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
    if (events_.empty()) {
        woken_ = false;
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

void HeadlessDriver::Wake() {
    {
        std::lock_guard guard(lock_);
        woken_ = true;
    }
    wakeup_.notify_all();
}

void HeadlessDriver::Bell(unsigned frequencyHz, unsigned durationMs) {
    std::lock_guard guard(lock_);
    bells_.push_back({frequencyHz, durationMs});
}

// Notified under the lock: the event may end the program, and with it this driver, as soon as
// the waiter has it; the poster must be done with the driver by then.
void HeadlessDriver::PostEvent(const Event& event) {
    std::lock_guard guard(lock_);
    events_.push_back(event);
    wakeup_.notify_all();
}

std::vector<WindowId> HeadlessDriver::StackingOrder() const {
    std::lock_guard guard(lock_);
    return stack_;
}

bool HeadlessDriver::QueryWindow(WindowId id, WindowState& state) const {
    std::lock_guard guard(lock_);
    const WindowState* w = Find(id);
    if (!w)
        return false;
    state = *w;
    return true;
}

WindowId HeadlessDriver::WindowAt(int x, int y) const {
    std::lock_guard guard(lock_);
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const WindowState& w = windows_.at(*it);
        const Rect& r = w.info.rect;
        if (w.visible && x >= r.x && x < r.x + r.cx && y >= r.y && y < r.y + r.cy)
            return *it;
    }
    return 0;
}

WindowId HeadlessDriver::KeyboardWindow() const {
    std::lock_guard guard(lock_);
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        const WindowState& w = windows_.at(*it);
        if (w.visible && w.info.role == Role::Menu)
            return *it;
    }
    return focused_;
}

void HeadlessDriver::HostActivate(WindowId id) {
    std::lock_guard guard(lock_);
    WindowId was = focused_;
    if (id && !Find(id))
        return;
    focused_ = id;
    if (id) {
        std::erase(stack_, id);
        stack_.push_back(id);
    }
    Event ev;
    ev.kind = id ? EventKind::Activated : EventKind::Deactivated;
    ev.window = id ? id : was;
    if (ev.window)
        events_.push_back(ev);
    wakeup_.notify_all();
}

Surface HeadlessDriver::Compose() const {
    std::lock_guard guard(lock_);
    const int s = scale_, width = width_ * s, height = height_ * s;
    Surface desktop;
    desktop.Resize(width, height, desktopColour_);
    for (WindowId id : stack_) {
        const WindowState& w = windows_.at(id);
        if (!w.visible)
            continue;
        const Rect r{w.info.rect.x * s, w.info.rect.y * s, w.info.rect.cx * s, w.info.rect.cy * s};
        int cx = std::min(r.cx, w.presented.width), cy = std::min(r.cy, w.presented.height);
        int x0 = std::max(0, -r.x), x1 = std::min(cx, width - r.x);
        int y0 = std::max(0, -r.y), y1 = std::min(cy, height - r.y);
        for (int y = y0; y < y1; ++y)
            std::copy(w.presented.Row(y) + x0, w.presented.Row(y) + x1,
                      desktop.Row(r.y + y) + r.x + x0);
    }
    return desktop;
}

void HeadlessDriver::SetDesktopColour(uint32_t rgb) {
    std::lock_guard guard(lock_);
    desktopColour_ = rgb;
}

std::vector<HeadlessDriver::Tone> HeadlessDriver::Bells() const {
    std::lock_guard guard(lock_);
    return bells_;
}

void HeadlessDriver::ClearBells() {
    std::lock_guard guard(lock_);
    bells_.clear();
}

std::unique_ptr<Driver> CreateHeadlessDriver(int width, int height, int scale) {
    return std::make_unique<HeadlessDriver>(width, height, scale);
}

HeadlessDriver* AsHeadless(Driver* driver) {
    return dynamic_cast<HeadlessDriver*>(driver);
}

} // namespace os2::display
