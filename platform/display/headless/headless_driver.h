// The headless display: a memory desktop of a chosen size and scale. It keeps what the window
// manager presents for every top-level window, together with its geometry, visibility and
// stacking order, and composes the desktop into one picture on request. Input comes from an
// event queue that tests fill; bells are recorded instead of sounded. It behaves as a server
// without a window manager: an activated window takes the keyboard, and a shown menu holds it.
#pragma once

#include "display/driver.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace os2::display {

class HeadlessDriver final : public Driver {
  public:
    HeadlessDriver(int width, int height, int scale = 1);

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    int Scale() const override { return scale_; }
    std::vector<Rect> Monitors() const override;

    WindowId CreateTopLevel(const TopLevelInfo& info) override;
    void DestroyTopLevel(WindowId id) override;
    void SetGeometry(WindowId id, const Rect& rect) override;
    void SetVisible(WindowId id, bool visible) override;
    void SetTitle(WindowId id, const std::string& title) override;
    void Raise(WindowId id) override;
    void Activate(WindowId id) override;
    void SetOwner(WindowId id, WindowId owner) override;
    void SetTaskList(WindowId id, TaskList taskList) override;
    bool BeginMove(WindowId, int, int) override { return false; } // as a server without a WM
    void SetModal(WindowId id, bool modal) override;
    void SetIcon(WindowId id, const std::vector<IconImage>& images) override;
    void Present(WindowId id, const Surface& store, const std::vector<Rect>& dirty) override;
    bool Scroll(WindowId id, const Rect& area, int dx, int dy) override;
    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override;
    void Bell(unsigned frequencyHz, unsigned durationMs) override;

    // --- The test side; every call is safe from any thread. ---

    struct WindowState {
        TopLevelInfo info;
        bool visible = false;
        bool modal = false;
        Surface presented;          // what was last presented: the store's device pels
        uint64_t pelsPresented = 0; // how many pels all presents so far carried
        // Moves of the picture that the next present makes first, as a real host does.
        std::vector<std::pair<Rect, std::pair<int, int>>> moves;
        std::vector<IconImage> icon;
    };
    struct Tone {
        unsigned frequencyHz = 0, durationMs = 0;
    };

    // The screen takes a new size and monitors (none: one of the whole screen), and the program
    // hears ScreenChanged. Windows stay where they are on the screen, top-left, as on X.
    void ChangeScreen(int width, int height, std::vector<Rect> monitors = {});
    // Queues input or a host event for WaitEvent.
    void PostEvent(const Event& event);
    // Live windows, bottom of the stack first.
    std::vector<WindowId> StackingOrder() const;
    bool QueryWindow(WindowId id, WindowState& state) const;
    // The topmost visible window at a desktop point (logical), 0 if none.
    WindowId WindowAt(int x, int y) const;
    // Where keys go: a shown menu, else the window that has the keyboard (0 for none).
    WindowId KeyboardWindow() const;
    // What a window manager does when the user activates a window: it takes the keyboard and
    // goes on top, and the program hears Activated. 0 gives the keyboard to another program.
    void HostActivate(WindowId id);
    // The desktop as the user would see it, in device pels: visible windows in stacking order
    // over the desktop colour. Row 0 is the bottom of the screen.
    Surface Compose() const;
    void SetDesktopColour(uint32_t rgb);
    std::vector<Tone> Bells() const;
    void ClearBells();

  private:
    WindowState* Find(WindowId id);
    const WindowState* Find(WindowId id) const;

    int width_, height_;
    const int scale_;
    std::vector<Rect> monitors_;
    mutable std::mutex lock_;
    std::condition_variable wakeup_;
    std::map<WindowId, WindowState> windows_;
    std::vector<WindowId> stack_; // bottom first
    WindowId nextId_ = 1;
    WindowId focused_ = 0;
    std::deque<Event> events_;
    bool woken_ = false;
    std::vector<Tone> bells_;
    uint32_t desktopColour_ = 0x4F7FA0;
};

// The headless driver behind a Driver pointer, or null when it is another driver.
HeadlessDriver* AsHeadless(Driver* driver);

} // namespace os2::display
