// Test hooks for dialogs and message boxes: records every dialog and box that is shown (title,
// text, style, owner, id, controls) and answers them by script (press a button by id or by
// label, send a key) or by a callback, exactly as a user at the keyboard and mouse would.
//
//     os2::testing::DialogScript script;
//     script.Answer(os2::testing::PressButton(MBID_OK));   // the next box shown
//     ... run the code that shows the box ...
//     EXPECT_EQ(script.Shown().at(0).title, "Tavrelon Settings");
#pragma once

#include <os2.h>

#include "pm/dialogs/shown.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2::testing {

using dlg::ShownControl;
using dlg::ShownDialog;
using Reply = std::function<void(const ShownDialog&)>;

// Clicks the button with that id (posted, so it takes effect in the box's modal loop).
Reply PressButton(ULONG id);
// Clicks the button whose label, without its '~', is `label` (case ignored).
Reply PressButtonLabelled(const std::string& label);
// Presses and releases a key in the box, through the display's input when it is the headless
// one (the focus window gets it as the user's key would), else as WM_CHAR to the focus window.
Reply PressKey(USHORT vk, char ch = 0, unsigned modifiers = 0);
// Leaves the box open for the test to answer later.
Reply LeaveOpen();
// Clicks OK in a message box; leaves any other dialog open.
Reply OkMessageBoxes();

// While it lives, every shown dialog and box is recorded; the replies given to Answer are used
// in order for the dialogs shown next, then the fallback for all the others (none: left open).
class DialogScript {
  public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Answer(Reply reply);
    void AnswerOthers(Reply reply);

    std::vector<ShownDialog> Shown() const;
    size_t Count() const;
    // Forgets the dialogs shown so far; the replies not yet used stay.
    void Forget();
    // Only the message boxes.
    std::vector<ShownDialog> MessageBoxes() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Input for a test, through the headless display: a click of button 1 at a desktop point, or
// at the centre of a window; a key press and release.
void ClickAt(int x, int y);
void ClickWindow(HWND hwnd);
void TypeKey(USHORT vk, char ch = 0, unsigned modifiers = 0);

// The label of a control as it reads on screen: without '~' marks.
std::string PlainLabel(const std::string& text);

// The controls of a dialog or box that reach into its title bar, system-menu button or border,
// each as "id 'label' x,y cx x cy under ..."; empty when all of them lie wholly in the area the
// frame leaves them, where they can be read and clicked.
std::vector<std::string> ControlsUnderFrame(HWND hwndDlg);

} // namespace os2::testing
