// The display driver: the one seam between the window manager and a real screen.
// `x11` shows each top-level window as an X window; `headless` keeps everything in memory and
// composes a desktop picture on request. The window manager never learns which one it has.
//
// Geometry, input and the screen size are in logical pels; a display of scale N shows each as
// N x N device pels, and the stores the window manager presents hold device pels.
#pragma once

#include "display/surface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os2::display {

using WindowId = uint64_t; // the driver's name for a top-level window; 0 is none

enum class EventKind {
    ButtonDown, // button 1 left, 2 right, 3 middle (PM numbering)
    ButtonUp,
    Motion,
    KeyDown, // key = a VK_ code of os2pm.h, or 0 with ch set for a character key
    KeyUp,
    Expose,        // the host lost pixels of `window`: present them again from the store
    Moved,         // the host moved `window` to (x, y) (desktop, bottom-left); see hostPlaced
    CloseRequest,  // the host asked `window` to close
    Activated,     // the host gave `window` the keyboard (from anything but another of ours)
    Deactivated,   // the host gave the keyboard of `window` to a window that is not ours
    ScreenChanged, // the screen's size or its monitors changed: ask the driver for the new ones
    ConnectionLost,
};

enum Modifier : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

// One image of a window's icon: 0xAARRGGBB pixels, top row first.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

struct Event {
    EventKind kind = EventKind::Motion;
    WindowId window = 0;
    int x = 0, y = 0; // desktop coordinates, PM orientation
    int button = 0;
    unsigned key = 0; // virtual key
    uint32_t ch = 0;  // Unicode character, 0 if none
    unsigned modifiers = 0;
    uint32_t timeMs = 0;
    // Moved: the host placed the window by its own rules (when it was shown, in answer to the
    // program's own move, after a screen change), not at the user's wish.
    bool hostPlaced = false;
};

enum class TaskList { Hidden, Listed };

// What a top-level window is to the host: a window of its own, one that belongs to another
// (a dialog or box, kept with its owner), or a menu that opens over the others and takes the
// pointer and keyboard while it is shown.
enum class Role { Normal, Dialog, Menu };

struct TopLevelInfo {
    Rect rect;             // desktop coordinates
    std::string title;     // UTF-8; named after the frame's text
    std::string className; // WM_CLASS instance, e.g. "tavrelon"
    TaskList taskList = TaskList::Hidden;
    Role role = Role::Normal;
    WindowId owner = 0; // the window it belongs to, 0 for none
};

class Driver {
  public:
    virtual ~Driver() = default;

    virtual int ScreenWidth() const = 0; // logical pels
    virtual int ScreenHeight() const = 0;
    // Device pels per logical pel, each way: a whole number of at least 1.
    virtual int Scale() const = 0;
    // The screen's monitors (desktop coordinates, bottom-left); one for the whole screen where
    // the host names none.
    virtual std::vector<Rect> Monitors() const = 0;

    virtual WindowId CreateTopLevel(const TopLevelInfo& info) = 0;
    virtual void DestroyTopLevel(WindowId id) = 0;
    virtual void SetGeometry(WindowId id, const Rect& rect) = 0;
    virtual void SetVisible(WindowId id, bool visible) = 0;
    virtual void SetTitle(WindowId id, const std::string& title) = 0;
    // Stacking only: the window goes over the others.
    virtual void Raise(WindowId id) = 0;
    // The program activates the window: a window manager is asked to, and without one the
    // window is raised and takes the keyboard itself. Activated follows when the host agrees.
    virtual void Activate(WindowId id) = 0;
    virtual void SetOwner(WindowId id, WindowId owner) = 0;
    virtual void SetTaskList(WindowId id, TaskList taskList) = 0;
    // The user began to drag the window with the first button at (x, y) (desktop): the host
    // moves it from there where it offers that (and then snaps and constrains it as its other
    // windows), and true is returned; false leaves the move to the program.
    virtual bool BeginMove(WindowId id, int x, int y) = 0;
    // A modal window holds its program until it ends; it is a dialog for the host.
    virtual void SetModal(WindowId id, bool modal) = 0;
    // The window's icon in every size it has; the host picks the one it shows.
    virtual void SetIcon(WindowId id, const std::vector<IconImage>& images) = 0;

    // Show the listed rectangles of the window's store (device pels, Scale() times the window's
    // size each way; rectangles in store coordinates).
    virtual void Present(WindowId id, const Surface& store, const std::vector<Rect>& dirty) = 0;
    // The store's pels of `area` moved by (dx, dy), all in store coordinates: the host moves
    // its own picture of them as well, so they need not be presented again. The move reaches
    // the host with the window's next Present, which must follow. False when the host keeps
    // no picture of the window yet; the moved pels must then be presented.
    virtual bool Scroll(WindowId id, const Rect& area, int dx, int dy) = 0;

    // Next input or host event; false when `timeoutMs` passed first or Wake() was called.
    // timeoutMs < 0 waits without limit. Called only by the thread that owns the display.
    virtual bool WaitEvent(Event& event, int timeoutMs) = 0;
    // Safe from any thread: makes a pending WaitEvent return.
    virtual void Wake() = 0;

    // Safe from any thread; returns once the tone has finished, as DosBeep does.
    virtual void Bell(unsigned frequencyHz, unsigned durationMs) = 0;
};

// Null with `error` set when no X display can be opened.
std::unique_ptr<Driver> CreateX11Driver(std::string& error);
std::unique_ptr<Driver> CreateHeadlessDriver(int width, int height, int scale = 1);

} // namespace os2::display
