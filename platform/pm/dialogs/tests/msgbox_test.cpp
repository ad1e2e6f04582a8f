// Message boxes: the button that answers, Enter and Esc, what the test hooks record, text that
// wraps and makes the box grow, the three icons, and a window behind a box that goes on
// receiving what is posted to it while its input is blocked.
#include "dlgtestenv.h"

#include <atomic>
#include <set>
#include <string>

namespace dlgtest {
namespace {

using os2::testing::DialogScript;
using os2::testing::PressButton;
using os2::testing::PressButtonLabelled;
using os2::testing::PressKey;
using os2::testing::ShownDialog;

class MessageBoxes : public DialogTest {};

TEST_F(MessageBoxes, AnswersTheButtonPressed) {
    struct Case {
        const char* name;
        ULONG style;
        os2::testing::Reply reply;
        ULONG expected;
    };
    // The style picks the buttons and can also move the default. MB_YESNO | MB_DEFBUTTON2 makes
    // No, the second button, the default, so Enter answers MBID_NO without the focus being moved
    // first.
    const Case cases[] = {
        {"OK", MB_OK, PressButton(MBID_OK), MBID_OK},
        {"Enter on OK", MB_OK | MB_INFORMATION, PressKey(VK_NEWLINE), MBID_OK},
        {"No by label", MB_YESNO, PressButtonLabelled("No"), MBID_NO},
        {"Enter presses the second default", MB_YESNO | MB_DEFBUTTON2, PressKey(VK_NEWLINE),
         MBID_NO},
        {"Esc cancels", MB_OKCANCEL | MB_WARNING, PressKey(VK_ESC), MBID_CANCEL},
        {"mnemonic", MB_ABORTRETRYIGNORE, PressKey(0, 'i'), MBID_IGNORE},
        {"Close without Cancel answers the only button", MB_ENTER,
         [](const ShownDialog& shown) { WinPostMsg(shown.hwnd, WM_CLOSE, MPVOID, MPVOID); },
         MBID_ENTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogScript script;
        // The reply has to be in place before the call, since WinMessageBox does not return until
        // a button has answered. A script made anew for each case also lets the count start from
        // nothing, so 1 means exactly one box came up.
        script.Answer(c.reply);
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Title", 0, c.style),
                  c.expected);
        EXPECT_EQ(script.Count(), 1u);
    }
}

// Whatever its buttons, icon, text and title, a box keeps its icon, text and buttons clear of
// its title bar and border.
TEST_F(MessageBoxes, ControlsStayClearOfTheTitleBarAndBorder) {
    std::string longText;
    // The line is 39 characters with its line feed, so the loop stops after eight rounds at 312
    // characters. That gives a tall text of eight short lines. The cases below keep a pointer into
    // this string, so it must not change after they are built.
    while (longText.size() < 300) {
        longText += "Your CONFIG.SYS file has been updated.\n";
    }
    struct Case {
        const char* text;
        const char* title;
        ULONG style;
    };
    const Case cases[] = {
        {"Tavrelon *Requires* At Least One Window", "Tavrelon Settings",
         MB_OK | MB_INFORMATION | MB_MOVEABLE},
        {longText.c_str(), "Help Error", MB_OK | MB_INFORMATION | MB_MOVEABLE},
        {"x", "A title a good deal longer than the one word of its text", MB_OK | MB_NOICON},
        {"Sure?", "Question", MB_YESNOCANCEL | MB_QUERY | MB_HELP},
        {"", nullptr, MB_ABORTRETRYIGNORE | MB_ERROR},
        {"Go on?", "Warning", MB_ENTERCANCEL | MB_WARNING | MB_SYSTEMMODAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? c.title : "(no title)");
        std::vector<std::string> faults;
        size_t controls = 0;
        DialogScript script;
        // This runs inside WinMessageBox, while the box and its controls still exist. The results
        // go into the locals outside, to be checked once the box is gone.
        script.Answer([&](const ShownDialog& shown) {
            faults = os2::testing::ControlsUnderFrame(shown.hwnd);
            controls = shown.controls.size();
            for (const auto& control : shown.controls) {
                // The cases have different buttons, so the reply takes the first one it finds
                // instead of a fixed id. Help is passed over because it does not dismiss a box,
                // and the call would go on waiting.
                if (control.kind == "button" && control.id != MBID_HELP) {
                    WinPostMsg(control.hwnd, BM_CLICK, MPVOID, MPVOID);
                    break;
                }
            }
        });
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, c.text, c.title, 0, c.style);
        // A text or icon and a button make two. If the reply had not run, the count would still be
        // 0 and the empty fault list below would prove nothing.
        EXPECT_GE(controls, 2u);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST_F(MessageBoxes, EscDoesNothingWithoutACancelButton) {
    DialogScript script;
    script.Answer([](const ShownDialog& shown) {
        // Had Esc closed the box, the call would have returned before the click on Yes could
        // count, and with another answer than MBID_YES.
        os2::testing::TypeKey(VK_ESC);
        // Posted after the key, so it arrives once Esc has been handled.
        WinPostMsg(WinWindowFromID(shown.hwnd, MBID_YES), BM_CLICK, MPVOID, MPVOID);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Sure?", "Question", 0, MB_YESNO),
              static_cast<ULONG>(MBID_YES));
}

TEST_F(MessageBoxes, RecordsWhatWasShown) {
    // A real frame as owner lets the record be compared with a handle other than the desktop's.
    HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 0, 0, 100, 100,
                                 NULLHANDLE, HWND_TOP, 5, nullptr, nullptr);
    DialogScript script;
    // One registration answers both boxes below, which each have an OK button.
    script.AnswerOthers(PressButton(MBID_OK));
    ULONG style = MB_OK | MB_INFORMATION | MB_MOVEABLE | MB_APPLMODAL;
    WinMessageBox(HWND_DESKTOP, owner, "Tavrelon *Requires* At Least One Window",
                  "Tavrelon Settings", 0, style);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Second", nullptr, 20, MB_OK | MB_ERROR);
    auto boxes = script.MessageBoxes();
    // Stops the test here if a box is missing, since the lines below index both entries.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Tavrelon *Requires* At Least One Window");
    EXPECT_EQ(boxes[0].title, "Tavrelon Settings");
    EXPECT_EQ(boxes[0].style, style);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].id, 0u);
    EXPECT_EQ(boxes[1].title, "Error") << "a box without a title";
    EXPECT_EQ(boxes[1].id, 20u);
    WinDestroyWindow(owner);
}

// Positions and sizes as WinQueryWindowPos gives them: the box relative to the desktop, the text
// relative to the box.
struct BoxGeometry {
    SWP box;
    SWP text;
};

// Shows a box with one OK button and measures it from within the reply, before the posted click
// takes it down. A box without a text control would leave the text part all zero.
BoxGeometry MeasureBox(const char* text) {
    BoxGeometry g = {};
    DialogScript script;
    script.Answer([&g](const ShownDialog& shown) {
        WinQueryWindowPos(shown.hwnd, &g.box);
        for (const auto& control : shown.controls) {
            // The icon is a static control too. The kind is one field within the style, so the
            // other bits are masked off before it is compared.
            if (control.kind == "static" && (control.style & SS_KINDMASK) == SS_TEXT) {
                WinQueryWindowPos(control.hwnd, &g.text);
            }
        }
        WinPostMsg(WinWindowFromID(shown.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Size", 0, MB_OK | MB_INFORMATION);
    return g;
}

TEST_F(MessageBoxes, LongTextWrapsAndTheBoxGrows) {
    std::string longText;
    while (longText.size() < 200) {
        longText += "The chart could not be started. ";
    }
    // The sentence is 32 characters with its space, so the loop ends at 224 and this cuts the text
    // to exactly 200, in the middle of a word.
    longText.resize(200);
    BoxGeometry shortBox = MeasureBox("Short text.");
    BoxGeometry longBox = MeasureBox(longText.c_str());
    // The one-line text gives the unit for the heights below, so the test depends on no particular
    // font. It must be above zero, or "at least three lines" would hold for a text of no height.
    LONG lineHeight = shortBox.text.cy;
    ASSERT_GT(lineHeight, 0);
    EXPECT_GE(longBox.text.cy, 3 * lineHeight) << "200 characters take several lines";
    EXPECT_GT(longBox.box.cy, shortBox.box.cy);
    EXPECT_GT(longBox.box.cx, shortBox.box.cx);
    EXPECT_LT(longBox.box.cx, 1024 / 2) << "the text wraps rather than widening the box";
    // Line feeds break lines: three lines are three times as high as one.
    BoxGeometry threeLines = MeasureBox("one\ntwo\nthree");
    EXPECT_EQ(threeLines.text.cy, 3 * lineHeight);
}

// The pels of a box's icon, keyed by the icon style.
std::vector<uint32_t> IconPels(ULONG icon) {
    // Stays empty when the box has no icon control or its window has no store, which is how a box
    // without an icon is told apart. Otherwise it gets 32 * 32 = 1024 pels, row by row.
    std::vector<uint32_t> pels;
    DialogScript script;
    script.Answer([&pels](const ShownDialog& shown) {
        // Drawn once the box has painted: read the pels from inside its loop.
        HWND box = shown.hwnd;
        os2::pm::PumpUntilIdle(2000);
        HWND iconWindow = NULLHANDLE;
        for (const auto& control : shown.controls) {
            if (control.kind == "static" && (control.style & SS_KINDMASK) == SS_ICON) {
                iconWindow = control.hwnd;
            }
        }
        if (iconWindow) {
            int ox = 0, oy = 0;
            // The surface may hold more than this window, so ox and oy, filled in by the call, are
            // added to each position read.
            const os2::display::Surface* store = os2::pm::WindowStore(iconWindow, ox, oy);
            for (int y = 0; store && y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    // Keeps the low 24 bits, so that a difference in the top byte alone does not
                    // count as another colour.
                    pels.push_back(store->At(ox + x, oy + y) & 0xFFFFFF);
                }
            }
        }
        WinPostMsg(WinWindowFromID(box, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Icon", "Icon", 0, MB_OK | icon);
    return pels;
}

TEST_F(MessageBoxes, InformationWarningAndErrorIconsDiffer) {
    auto information = IconPels(MB_INFORMATION);
    auto warning = IconPels(MB_WARNING);
    auto error = IconPels(MB_ERROR);
    // The sizes are settled first because the comparison below walks both lists by the length of
    // the first.
    ASSERT_EQ(information.size(), 32u * 32u);
    ASSERT_EQ(warning.size(), 32u * 32u);
    ASSERT_EQ(error.size(), 32u * 32u);
    auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            n += a[i] != b[i];
        }
        return n;
    };
    // 200 of 1024 pels is about a fifth of the icon, so a few stray pels do not pass for a
    // different picture.
    EXPECT_GT(differing(information, warning), 200u);
    EXPECT_GT(differing(information, error), 200u);
    EXPECT_GT(differing(warning, error), 200u);
    // Each is drawn in colours of its own, not only the dialog's grey.
    for (const auto* pels : {&information, &warning, &error}) {
        // The set drops repeated colours, so the check asks for at least four distinct ones.
        std::set<uint32_t> colours(pels->begin(), pels->end());
        EXPECT_GT(colours.size(), 3u);
    }
    EXPECT_TRUE(IconPels(MB_NOICON).empty()) << "no icon without an icon style";
}

TEST_F(MessageBoxes, OnlyAMoveableBoxFollowsItsTitleBar) {
    for (ULONG moveable : {ULONG(MB_MOVEABLE), ULONG(0)}) {
        SCOPED_TRACE(moveable ? "moveable" : "fixed");
        SWP before = {}, after = {};
        DialogScript script;
        script.Answer([&](const ShownDialog& shown) {
            os2::pm::PumpUntilIdle(2000);
            WinQueryWindowPos(shown.hwnd, &before);
            SWP title = {};
            WinQueryWindowPos(WinWindowFromID(shown.hwnd, FID_TITLEBAR), &title);
            // The title bar's position is relative to the box, so both are added. The point lies 8
            // pels in from the bar's left edge and halfway up it: with the box at 300 and the bar
            // at 4, x is 312.
            int x = before.x + title.x + 8, y = before.y + title.y + title.cy / 2;
            auto* driver = os2::display::AsHeadless(os2::pm::CurrentDriver());
            os2::display::Event ev;
            ev.kind = os2::display::EventKind::ButtonDown;
            ev.button = 1;
            ev.x = x, ev.y = y;
            // One event at a time, as a hand would: the title bar takes the pointer first.
            driver->PostEvent(ev);
            os2::pm::PumpUntilIdle(2000);
            ev.kind = os2::display::EventKind::Motion;
            ev.x = x - 50, ev.y = y - 40;
            driver->PostEvent(ev);
            os2::pm::PumpUntilIdle(2000);
            // The event still carries the position of the last motion, so the button is let go
            // where the drag ended, 50 and 40 pels from where it began.
            ev.kind = os2::display::EventKind::ButtonUp;
            driver->PostEvent(ev);
            os2::pm::PumpUntilIdle(2000);
            // Has to be read before the click on OK is posted, while the box still has a position.
            WinQueryWindowPos(shown.hwnd, &after);
            WinPostMsg(WinWindowFromID(shown.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
        });
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Drag me", "Drag", 0,
                      MB_OK | MB_INFORMATION | moveable);
        if (moveable) {
            EXPECT_EQ(after.x, before.x - 50);
            EXPECT_EQ(after.y, before.y - 40);
        } else {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
        }
    }
}

// A window that counts what is posted to it while a box is up, and answers the box once it
// has seen enough; input that reaches it is counted too.
std::atomic<int> postsDuringBox{0};
std::atomic<int> clicksReceived{0};
// Null until the reply has stored the box's OK button. Posts that arrive earlier are answered but
// not counted.
std::atomic<HWND> boxOk{NULLHANDLE};
MRESULT EXPENTRY ChartLikeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_USER:
        // The null test comes first, so counting starts only once there is a button to press.
        // Comparing with exactly 10 posts one click, although the feeder goes on and the count may
        // pass 10.
        if (boxOk && ++postsDuringBox == 10) {
            WinPostMsg(boxOk, BM_CLICK, MPVOID, MPVOID);
        }
        return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
        ++clicksReceived;
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessageBoxes, WindowBehindKeepsReceivingPostsButNoInput) {
    ASSERT_TRUE(WinRegisterClass(hab, "ChartLike", ChartLikeProc, 0, 0));
    HWND chart = WinCreateWindow(HWND_DESKTOP, "ChartLike", "", WS_VISIBLE, 10, 600, 120, 60,
                                 NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(chart, NULLHANDLE);
    // Written by the test's thread and read by the feeder's, hence atomic.
    std::atomic<bool> stop{false};
    // A feeder thread without a queue, as the charts have.
    std::thread feeder([&] {
        while (!stop) {
            WinPostMsg(chart, WM_USER, MPVOID, MPVOID);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    DialogScript script;
    // This reply presses nothing in the box. The box ends only if its loop hands the chart ten
    // posts, at which ChartLikeProc clicks OK. The click on the chart comes before boxOk is set,
    // so it is made before the counting that closes the box can begin.
    script.Answer([chart](const ShownDialog& shown) {
        os2::testing::ClickWindow(chart);
        boxOk = WinWindowFromID(shown.hwnd, MBID_OK);
    });
    ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Statistics", "CPU/Swap", 0,
                                 MB_OK | MB_INFORMATION | MB_MOVEABLE);
    stop = true;
    // The feeder uses stop and chart by reference, so it must have ended before either goes away.
    // A thread still joinable when destroyed would also end the program.
    feeder.join();
    EXPECT_EQ(result, static_cast<ULONG>(MBID_OK));
    EXPECT_GE(postsDuringBox, 10);
    EXPECT_EQ(clicksReceived, 0) << "input reaches only the box";
    // Blocking the chart's input must not outlast the box.
    EXPECT_TRUE(WinIsWindowEnabled(chart));
    WinDestroyWindow(chart);
}

} // namespace
} // namespace dlgtest

namespace dlgtest {
namespace {

// Two monitors, the right one smaller: a box opens in the middle of its owner's monitor, not of
// the whole screen (whose middle may lie where the owner is not, or on no monitor at all).
TEST_F(MessageBoxes, OpensInTheMiddleOfItsOwnersMonitor) {
    auto* headless = os2::display::AsHeadless(os2::pm::CurrentDriver());
    ASSERT_NE(headless, nullptr);
    // The left monitor is 1024 by 1000. The right one is 576 by 600 and starts at (1024, 400). The
    // middle of the whole screen, (800, 500), falls on the left one.
    headless->ChangeScreen(1600, 1000, {{0, 0, 1024, 1000}, {1024, 400, 576, 600}});
    ASSERT_TRUE(os2::pm::PumpUntilIdle(2000));
    // The owner lies wholly on the right monitor, but its own middle is (1300, 750), so a box
    // centred on the owner instead of the monitor would fail too.
    HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", WS_VISIBLE, 1200, 700, 200, 100,
                                 NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    SWP box{};
    DialogScript script;
    script.Answer([&](const ShownDialog& shown) {
        WinQueryWindowPos(shown.hwnd, &box);
        WinPostMsg(WinWindowFromID(shown.hwnd, MBID_OK), BM_CLICK, MPVOID, MPVOID);
    });
    WinMessageBox(HWND_DESKTOP, owner, "Statistics", "CPU/Swap", 0, MB_OK | MB_MOVEABLE);
    // The monitor's middle is (1312, 700). The tolerance of 1 takes up the halves lost in integer
    // division.
    EXPECT_NEAR(box.x + box.cx / 2, 1024 + 576 / 2, 1);
    EXPECT_NEAR(box.y + box.cy / 2, 400 + 600 / 2, 1);
}

} // namespace
} // namespace dlgtest
