// The on-screen rule: a frame in view is kept exactly, one partly out of view moves just enough
// onto the monitor it is on.
#include "pm/core/onscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KeepOnScreen, MovesJustEnoughToBringTheWholeFrameOnAndKeepsWhatFits) {
    struct Case {
        const char* name;
        std::vector<RECTL> monitors;
        POINTL saved;
        POINTL expected;
    };
    const LONG cx = 250, cy = 120; // a chart
    const std::vector<RECTL> screen{{0, 0, 800, 600}};
    // A large monitor and a smaller one to its right, their tops in line: below the small one
    // lies a corner of the screen that no monitor shows.
    const std::vector<RECTL> pair{{0, 0, 1024, 1000}, {1024, 400, 1600, 1000}};
    const Case cases[] = {
        {"fits: kept exactly", screen, {100, 200}, {100, 200}},
        {"fits at the corner", screen, {0, 0}, {0, 0}},
        {"fits at the top right", screen, {550, 480}, {550, 480}},
        {"title bar above the top", screen, {100, 700}, {100, 480}},
        {"16 pels showing at the right", screen, {784, 100}, {550, 100}},
        {"off the top right corner", screen, {1030, 680}, {550, 480}},
        {"below the bottom", screen, {100, -40}, {100, 0}},
        {"left of the left edge", screen, {-90, 100}, {0, 100}},
        {"saved on a larger screen, fits here too", {{0, 0, 1280, 800}}, {1000, 600}, {1000, 600}},
        {"wider than the screen: the left edge on", {{0, 0, 200, 600}}, {50, 100}, {0, 100}},
        {"taller than the screen: the top on", {{0, 0, 800, 100}}, {50, 0}, {50, -20}},
        {"across two monitors, all of it shown: kept", pair, {900, 600}, {900, 600}},
        {"in the corner no monitor shows: onto the nearer", pair, {1300, 100}, {1300, 400}},
        {"half in that corner: onto the monitor it is mostly on", pair, {1200, 350}, {1200, 400}},
        {"mostly on the large one, its foot in the corner", pair, {900, 300}, {774, 300}},
        {"no monitors: left as it is", {}, {-500, -500}, {-500, -500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        POINTL at = os2::pm::KeepOnScreen(c.saved, cx, cy, c.monitors);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

} // namespace
