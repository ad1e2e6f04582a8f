// What the display's host is told of top-level windows beyond their place and pixels: what
// each one is (a window of its own, a dialog or box kept with its owner, a menu), whom it
// belongs to, and which windows have an entry in the host's window list.
#include "hooks.h"
#include "wm.h"

#include <algorithm>

namespace os2::pm {

namespace {

// The program's frames that have a host window, of whichever thread: with the lock held.
std::vector<Window*> TopLevelFrames() {
    std::vector<Window*> frames;
    for (HWND h : G().topLevels)
        if (Window* w = FindLocked(h); w && HostWindow(w) && w->cls->name == WC_FRAME)
            frames.push_back(w);
    return frames;
}

// The program's first unowned frame, as a shell would have started it; with the lock held.
Window* FirstFrame(const Window* except) {
    Window* first = nullptr;
    for (Window* w : TopLevelFrames())
        if (w != except && !w->owner && (!first || w->hwnd < first->hwnd))
            first = w;
    return first;
}

} // namespace

display::WindowId HostWindow(const Window* w) {
    return w && w->top && G().driver ? w->top->driverId : 0;
}

display::TopLevelInfo HostInfo(const Window* w) {
    std::lock_guard<std::mutex> guard(G().lock);
    display::TopLevelInfo info;
    info.rect = display::Rect{w->x, w->y, w->cx, w->cy};
    info.title = w->text;
    info.taskList =
        (w->frameFlags & FCF_TASKLIST) ? display::TaskList::Listed : display::TaskList::Hidden;
    Window* owner = FindLocked(w->owner);
    while (owner && owner->parent != HWND_DESKTOP)
        owner = owner->parent == HWND_OBJECT ? nullptr : FindLocked(owner->parent);
    if (w->cls->name == WC_MENU)
        info.role = display::Role::Menu;
    else if (owner)
        info.role = display::Role::Dialog;
    // A desktop-owned box belongs to its program's first window.
    if (!owner && std::find(G().desktop.modal.begin(), G().desktop.modal.end(), w->hwnd) !=
                      G().desktop.modal.end())
        owner = FirstFrame(w);
    info.owner = owner != w ? HostWindow(owner) : 0;
    return info;
}

// A program none of whose windows asks for a window-list entry still has one: its first
// unowned frame. Owned windows stay out of the list.
void UpdateTaskList() {
    std::vector<std::pair<display::WindowId, bool>> changed;
    {
        std::lock_guard<std::mutex> guard(G().lock);
        std::vector<Window*> frames = TopLevelFrames();
        bool asked = std::any_of(frames.begin(), frames.end(), [](const Window* w) {
            return (w->frameFlags & FCF_TASKLIST) != 0;
        });
        Window* first = asked ? nullptr : FirstFrame(nullptr);
        for (Window* w : frames) {
            bool listed = (w->frameFlags & FCF_TASKLIST) || w == first;
            if (listed != w->top->listed) {
                w->top->listed = listed;
                changed.emplace_back(HostWindow(w), listed);
            }
        }
    }
    for (auto [id, listed] : changed)
        G().driver->SetTaskList(id, listed ? display::TaskList::Listed : display::TaskList::Hidden);
}

display::WindowId DriverWindowOf(HWND hwnd) {
    return HostWindow(Win(hwnd));
}

} // namespace os2::pm
