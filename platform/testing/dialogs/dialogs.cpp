// The recorder and answerer of dialogs for tests.
#include "testing/dialogs/dialogs.h"

#include "display/headless/headless_driver.h"
#include "pm/core/hooks.h"
#include "pm/dialogs/dlghooks.h"

#include <cctype>

namespace os2::testing {

namespace {

display::HeadlessDriver* Headless() {
    return display::AsHeadless(os2::pm::CurrentDriver());
}

bool SameLabel(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

void PostKey(USHORT vk, char ch, unsigned modifiers) {
    if (display::HeadlessDriver* driver = Headless()) {
        display::Event ev;
        ev.kind = display::EventKind::KeyDown;
        ev.key = vk;
        ev.ch = static_cast<unsigned char>(ch);
        ev.modifiers = modifiers;
        ev.window = driver->KeyboardWindow(); // as a real display delivers it
        driver->PostEvent(ev);
        ev.kind = display::EventKind::KeyUp;
        driver->PostEvent(ev);
        return;
    }
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    USHORT flags = (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0);
    if (modifiers & display::ModShift) {
        flags |= KC_SHIFT;
    }
    if (modifiers & display::ModAlt) {
        flags |= KC_ALT;
    }
    if (modifiers & display::ModCtrl) {
        flags |= KC_CTRL;
    }
    WinPostMsg(focus, WM_CHAR, MPFROMSH2CH(flags, 1, 0),
               MPFROM2SHORT(static_cast<unsigned char>(ch), vk));
    WinPostMsg(focus, WM_CHAR, MPFROMSH2CH(flags | KC_KEYUP, 1, 0),
               MPFROM2SHORT(static_cast<unsigned char>(ch), vk));
}

} // namespace

std::string PlainLabel(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 1 < text.size() && text[i + 1] == '~') {
            plain += '~';
            ++i;
        } else if (text[i] != '~') {
            plain += text[i];
        }
    }
    return plain;
}

Reply PressButton(ULONG id) {
    return [id](const ShownDialog& shown) {
        WinPostMsg(WinWindowFromID(shown.hwnd, id), BM_CLICK, MPFROMLONG(FALSE), MPVOID);
    };
}

Reply PressButtonLabelled(const std::string& label) {
    return [label](const ShownDialog& shown) {
        for (const auto& control : shown.controls) {
            if ((control.kind == "button" || control.kind == "checkbox") &&
                SameLabel(PlainLabel(control.text), label)) {
                WinPostMsg(control.hwnd, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
                return;
            }
        }
    };
}

Reply PressKey(USHORT vk, char ch, unsigned modifiers) {
    return [=](const ShownDialog&) { PostKey(vk, ch, modifiers); };
}

Reply LeaveOpen() {
    return [](const ShownDialog&) {};
}

Reply OkMessageBoxes() {
    return [](const ShownDialog& shown) {
        if (shown.messageBox) {
            PressButton(MBID_OK)(shown);
        }
    };
}

struct DialogScript::Shared {
    mutable std::mutex lock;
    std::vector<ShownDialog> shown;
    std::deque<Reply> replies;
    Reply others;
};

DialogScript::DialogScript() : shared_(std::make_shared<Shared>()) {
    std::weak_ptr<Shared> weak = shared_;
    os2::dlg::SetDialogObserver([weak](const ShownDialog& shown) {
        auto shared = weak.lock();
        if (!shared) {
            return;
        }
        Reply reply;
        {
            std::lock_guard guard(shared->lock);
            shared->shown.push_back(shown);
            if (!shared->replies.empty()) {
                reply = std::move(shared->replies.front());
                shared->replies.pop_front();
            } else {
                reply = shared->others;
            }
        }
        if (reply) {
            reply(shown);
        }
    });
}

DialogScript::~DialogScript() {
    os2::dlg::SetDialogObserver(nullptr);
}

void DialogScript::Answer(Reply reply) {
    std::lock_guard guard(shared_->lock);
    shared_->replies.push_back(std::move(reply));
}

void DialogScript::AnswerOthers(Reply reply) {
    std::lock_guard guard(shared_->lock);
    shared_->others = std::move(reply);
}

void DialogScript::Forget() {
    std::lock_guard guard(shared_->lock);
    shared_->shown.clear();
}

std::vector<ShownDialog> DialogScript::Shown() const {
    std::lock_guard guard(shared_->lock);
    return shared_->shown;
}

size_t DialogScript::Count() const {
    std::lock_guard guard(shared_->lock);
    return shared_->shown.size();
}

std::vector<ShownDialog> DialogScript::MessageBoxes() const {
    std::vector<ShownDialog> boxes;
    for (const ShownDialog& shown : Shown()) {
        if (shown.messageBox) {
            boxes.push_back(shown);
        }
    }
    return boxes;
}

void ClickAt(int x, int y) {
    display::HeadlessDriver* driver = Headless();
    if (!driver) {
        return;
    }
    display::Event ev;
    ev.kind = display::EventKind::ButtonDown;
    ev.x = x;
    ev.y = y;
    ev.button = 1;
    // Clicks of a test lie far apart in time, so two of them never make a double click.
    static uint32_t clock = 0;
    clock += 10000;
    ev.timeMs = clock;
    driver->PostEvent(ev);
    ev.kind = display::EventKind::ButtonUp;
    driver->PostEvent(ev);
}

void ClickWindow(HWND hwnd) {
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    POINTL centre = {(rcl.xLeft + rcl.xRight) / 2, (rcl.yBottom + rcl.yTop) / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &centre, 1);
    ClickAt(centre.x, centre.y);
}

void TypeKey(USHORT vk, char ch, unsigned modifiers) {
    PostKey(vk, ch, modifiers);
}

std::vector<std::string> ControlsUnderFrame(HWND hwndDlg) {
    auto rectOf = [](HWND hwnd) {
        SWP swp = {};
        WinQueryWindowPos(hwnd, &swp);
        return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
    };
    auto overlap = [](const RECTL& a, const RECTL& b) {
        return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
    };
    ULONG style = WinQueryWindowULong(hwndDlg, QWL_STYLE);
    LONG bx = 0, by = 0;
    if (style & FS_SIZEBORDER) {
        bx = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
        by = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    } else if (style & FS_DLGBORDER) {
        bx = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
        by = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
    } else if (style & FS_BORDER) {
        bx = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
        by = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    }
    RECTL frame = rectOf(hwndDlg);
    RECTL inside = {bx, by, frame.xRight - frame.xLeft - bx, frame.yTop - frame.yBottom - by};
    struct Part {
        const char* name;
        ULONG id;
    };
    const Part parts[] = {{"the title bar", FID_TITLEBAR},
                          {"the system-menu button", FID_SYSMENU},
                          {"the close button", FID_CLOSEBUTTON},
                          {"the minimize and maximize buttons", FID_MINMAX}};
    std::vector<std::string> faults;
    for (const ShownControl& control : os2::dlg::DescribeDialog(hwndDlg).controls) {
        RECTL r = rectOf(control.hwnd);
        std::string where;
        if (r.xLeft < inside.xLeft || r.yBottom < inside.yBottom || r.xRight > inside.xRight ||
            r.yTop > inside.yTop) {
            where = "the border";
        }
        for (const Part& part : parts) {
            HWND h = WinWindowFromID(hwndDlg, part.id);
            if (h && (WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE) && overlap(r, rectOf(h))) {
                where += (where.empty() ? "" : " and ") + std::string(part.name);
            }
        }
        if (!where.empty()) {
            faults.push_back(std::to_string(control.id) + " '" + PlainLabel(control.text) + "' " +
                             std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + " " +
                             std::to_string(r.xRight - r.xLeft) + "x" +
                             std::to_string(r.yTop - r.yBottom) + " under " + where);
        }
    }
    return faults;
}

} // namespace os2::testing
