// Lines, boxes and fills pel by pel: end points and corners are included, rectangles for fills
// are inclusive-exclusive, and nothing lands outside the clip.
#include "fixture.h"

#include "gpi/ps.h"

#include <gtest/gtest.h>

using Pels = std::set<std::pair<int, int>>;

// Lines are stepped to the nearest pel: from (0, 0) to (6, 2) the ideal height at x 1 is 0.33 and
// stays on row 0, at x 2 it is 0.67 and goes to row 1, and at x 5 it is 1.67 and goes to row 2.
TEST(GpiLine, IncludesBothEndPointsAndMovesThePosition) {
    struct Case {
        POINTL from, to;
        Pels expected;
    } cases[] = {
        {{2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{6, 3}, {2, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {{4, 4}, {4, 4}, {{4, 4}}},
        {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{4, 1}, {1, 4}, {{4, 1}, {3, 2}, {2, 3}, {1, 4}}},
        {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
    };
    for (const Case& c : cases) {
        // A fresh window for every case, since Inked() reports the whole window and would count an
        // earlier case's pels too.
        PsFixture f(10, 10);
        ASSERT_TRUE(GpiSetColor(f.hps, CLR_RED));
        ASSERT_TRUE(GpiMove(f.hps, &c.from));
        ASSERT_EQ(GpiLine(f.hps, &c.to), GPI_OK);
        // Comparing whole sets catches a missing pel as well as an extra one. A line from a point
        // to itself still has to ink that one pel.
        EXPECT_EQ(f.Inked(), c.expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        for (auto [x, y] : c.expected)
            EXPECT_EQ(f.Pel(x, y), 0xFF0000u);
        // The position has to end on the line's end point, because a following GpiLine starts from
        // there without another GpiMove.
        POINTL now{};
        GpiQueryCurrentPosition(f.hps, &now);
        EXPECT_EQ(now.x, c.to.x);
        EXPECT_EQ(now.y, c.to.y);
    }
}

TEST(GpiLine, ChartColumnAndItsClearingSegment) {
    // The new column of a strip: a bar from y 1 up to its top, then the rest in the background.
    PsFixture f(122, 42);
    // Column 120 is the last but one of 122, so there is a neighbour on both sides to check, and y
    // 41 is the top row of the window.
    POINTL start{120, 1}, top{120, 20}, end{120, 41};
    GpiSetColor(f.hps, CLR_NEUTRAL);
    GpiMove(f.hps, &start);
    GpiLine(f.hps, &top);
    GpiSetColor(f.hps, CLR_BLUE);
    // There is no GpiMove before this line: it goes on from (120, 20), where the bar ended, and so
    // repaints that pel in blue.
    GpiLine(f.hps, &end);
    EXPECT_EQ(f.Pel(120, 0), kPaper);
    EXPECT_EQ(f.Pel(120, 1), 0x000000u);
    EXPECT_EQ(f.Pel(120, 19), 0x000000u);
    EXPECT_EQ(f.Pel(120, 20), 0x0000FFu); // the shared point belongs to the later line
    EXPECT_EQ(f.Pel(120, 41), 0x0000FFu);
    // The pels to the left and right at the joint stay paper, so the column is one pel wide even
    // where the two lines meet.
    EXPECT_EQ(f.Pel(119, 20), kPaper);
    EXPECT_EQ(f.Pel(121, 20), kPaper);
}

TEST(GpiBox, OutlineAndFillIncludeTheCorners) {
    PsFixture f(12, 12);
    // GpiBox takes one corner from the current position and the other from its argument. The
    // window is larger than the box on all sides, so ink beyond a corner would show.
    POINTL a{2, 3}, b{7, 9};
    GpiSetColor(f.hps, CLR_GREEN);
    GpiMove(f.hps, &b); // corners in either order
    ASSERT_EQ(GpiBox(f.hps, DRO_OUTLINE, &a, 0, 0), GPI_OK);
    // The expected outline is built as a set, so the corners, inserted by both loops, count once:
    // 2 * 6 + 2 * 7 - 4 = 22 pels.
    Pels outline;
    for (int x = 2; x <= 7; ++x)
        outline.insert({{x, 3}, {x, 9}});
    for (int y = 3; y <= 9; ++y)
        outline.insert({{2, y}, {7, y}});
    EXPECT_EQ(f.Inked(), outline);
    POINTL now{};
    GpiQueryCurrentPosition(f.hps, &now);
    EXPECT_EQ(now.x, 7); // the position stays where it was
    EXPECT_EQ(now.y, 9);

    // Border and inside are drawn in the same colour here, so both controls must give the same
    // solid block. The corners are also given the other way round from the outline above: position
    // at a, argument b.
    for (LONG control : {DRO_FILL, DRO_OUTLINEFILL}) {
        PsFixture g(12, 12);
        GpiSetColor(g.hps, CLR_DARKRED);
        GpiMove(g.hps, &a);
        ASSERT_EQ(GpiBox(g.hps, control, &b, 0, 0), GPI_OK);
        // Columns 2 to 7 and rows 3 to 9, both ends included, make 6 * 7 = 42 pels.
        EXPECT_EQ(g.Inked().size(), 6u * 7u);
        EXPECT_EQ(g.InkBox().xLeft, 2);
        // InkBox() has exclusive right and top edges, hence 7 + 1 = 8 here and 9 + 1 = 10 for the
        // top.
        EXPECT_EQ(g.InkBox().xRight, 8);
        EXPECT_EQ(g.InkBox().yBottom, 3);
        EXPECT_EQ(g.InkBox().yTop, 10);
        EXPECT_EQ(g.Pel(7, 9), 0x800000u);
    }
    // A control that asks for neither outline nor fill is an error.
    EXPECT_EQ(GpiBox(f.hps, 0, &a, 0, 0), GPI_ERROR);
}

TEST(WinFillRect, IsInclusiveExclusiveAndKeepsAttributes) {
    PsFixture f(10, 10);
    // Pink differs from the fill colour, so a fill that left its own colour behind in the space
    // would show in the query below.
    GpiSetColor(f.hps, CLR_PINK);
    // Right and top are exclusive: columns 1 to 3 of row 2 only, three pels, where GpiBox with the
    // same corners would also take column 4 and row 3.
    RECTL r{1, 2, 4, 3};
    ASSERT_TRUE(WinFillRect(f.hps, &r, CLR_CYAN));
    EXPECT_EQ(f.Inked(), (Pels{{1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(f.Pel(1, 2), 0x00FFFFu);
    EXPECT_EQ(GpiQueryColor(f.hps), CLR_PINK);
    // Left equals right, so the rectangle holds no pel. That counts as success, and the ink stays
    // at the three cyan pels.
    RECTL empty{5, 5, 5, 9};
    EXPECT_TRUE(WinFillRect(f.hps, &empty, CLR_RED));
    EXPECT_EQ(f.Inked().size(), 3u);
}

TEST(Colours, IndicesSystemColoursAndRgbMode) {
    PsFixture g(4, 4);
    struct Case {
        LONG colour;
        uint32_t rgb;
    } cases[] = {
        {CLR_BLUE, 0x0000FF},    {CLR_RED, 0xFF0000},       {CLR_PINK, 0xFF00FF},
        {CLR_GREEN, 0x00FF00},   {CLR_CYAN, 0x00FFFF},      {CLR_NEUTRAL, 0x000000},
        {CLR_DARKRED, 0x800000}, {CLR_WHITE, 0xFFFFFF},     {CLR_BLACK, 0x000000},
        {CLR_DEFAULT, 0x000000}, {SYSCLR_WINDOW, 0xFFFFFF},
    };
    // Each colour is resolved twice, by drawing and by ColourToRgb. All cases paint the same pel,
    // and the order matters for white: it follows dark red, so the fill has to change the pel even
    // though white is also the paper.
    for (const Case& c : cases) {
        RECTL r{0, 0, 1, 1};
        ASSERT_TRUE(WinFillRect(g.hps, &r, c.colour)) << c.colour;
        EXPECT_EQ(g.Pel(0, 0), c.rgb) << c.colour;
        EXPECT_EQ(os2::gpi::ColourToRgb(c.colour, kPaper), c.rgb) << c.colour;
    }
    // CLR_BACKGROUND is the window's own background.
    os2::gpi::PsTarget blueish = g.target;
    // The copied target still draws into g's store, so what the second space paints can be read
    // back through g.
    blueish.windowBackground = 0x123456;
    HPS hps = os2::gpi::CreatePS(blueish);
    // This one-pel rectangle is reused for the fills below; each overwrites the last, and Pel(1,
    // 1) shows the newest.
    RECTL r{1, 1, 2, 2};
    WinFillRect(hps, &r, CLR_BACKGROUND);
    EXPECT_EQ(g.Pel(1, 1), 0x123456u);
    EXPECT_EQ(os2::gpi::ColourToRgb(CLR_BACKGROUND, 0x654321), 0x654321u);

    // Values that are no colour are refused and change nothing.
    GpiSetColor(hps, CLR_RED);
    // The table is still in index mode. A plain RGB value such as 0x00FF00 is refused just like
    // the index 16; it becomes valid only after the switch to RGB mode.
    EXPECT_FALSE(GpiSetColor(hps, 16));
    EXPECT_FALSE(GpiSetColor(hps, 0x00FF00));
    EXPECT_EQ(GpiQueryColor(hps), CLR_RED);

    // In RGB mode values are pels; indices can be redefined.
    ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_TRUE(WinFillRect(hps, &r, 0x00AB00));
    EXPECT_EQ(g.Pel(1, 1), 0x00AB00u);
    LONG table[] = {0x010203};
    // The reset also ends RGB mode, so CLR_BLUE is an index again and is looked up in the new
    // table. One entry is loaded starting at CLR_BLUE, which makes blue 0x010203.
    ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_CONSECRGB, CLR_BLUE, 1, table));
    WinFillRect(hps, &r, CLR_BLUE);
    EXPECT_EQ(g.Pel(1, 1), 0x010203u);
    os2::gpi::DestroyPS(hps);
}

TEST(Clipping, DrawsOnlyInsideTheClipAndReportsWhatItTouched) {
    PsFixture f(20, 10, 5); // the window lies at (5, 5) in a 30 x 20 store
    POINTL from{0, 0}, to{19, 0};
    GpiMove(f.hps, &from);
    GpiLine(f.hps, &to);
    EXPECT_EQ(f.store.At(5, 5), 0x000000u); // window (0, 0) is store (5, 5)
    EXPECT_EQ(f.store.At(4, 5), kPaper);
    ASSERT_EQ(PsFixture::touched.size(), 1u);
    // Touched rectangles are in store coordinates: window column 0 plus the origin 5 gives x 5,
    // and the line's 20 pels on one row give 20 x 1.
    EXPECT_EQ(PsFixture::touched[0].x, 5);
    EXPECT_EQ(PsFixture::touched[0].cx, 20);
    EXPECT_EQ(PsFixture::touched[0].cy, 1);

    // Two clip pieces: the fill shows in both, and each piece is reported.
    PsFixture::touched.clear();
    // Clip rectangles are x, y, width, height in the store. Less the origin 5, they leave window
    // columns 0 to 2 and 15 to 19 open and block 3 to 14.
    f.Reclip({{5, 5, 3, 10}, {20, 5, 5, 10}});
    RECTL all{-10, -10, 100, 100}; // also beyond the window: never outside it
    WinFillRect(f.hps, &all, CLR_RED);
    // The checks use row 5 because the black line drawn earlier lies on row 0.
    EXPECT_EQ(f.Pel(2, 5), 0xFF0000u);
    EXPECT_EQ(f.Pel(3, 5), kPaper);
    EXPECT_EQ(f.Pel(14, 5), kPaper);
    EXPECT_EQ(f.Pel(15, 5), 0xFF0000u);
    EXPECT_EQ(f.Pel(19, 9), 0xFF0000u);
    EXPECT_EQ(f.store.At(25, 5), kPaper); // right of the window
    EXPECT_EQ(f.store.At(4, 5), kPaper);
    EXPECT_EQ(PsFixture::touched.size(), 2u);

    // An empty clip list clips everything.
    PsFixture::touched.clear();
    f.Reclip({});
    // This area includes pels the last step painted red, so a green fill that got through would be
    // seen at (0, 0).
    RECTL some{0, 0, 5, 5};
    WinFillRect(f.hps, &some, CLR_GREEN);
    EXPECT_EQ(f.Pel(0, 0), 0xFF0000u);
    EXPECT_TRUE(PsFixture::touched.empty());
}

TEST(PresentationSpace, DefaultsAndStaleHandles) {
    PsFixture f(5, 5);
    EXPECT_EQ(GpiQueryColor(f.hps), CLR_NEUTRAL);
    EXPECT_EQ(GpiQueryBackColor(f.hps), CLR_BACKGROUND);
    EXPECT_EQ(GpiQueryBackMix(f.hps), BM_LEAVEALONE);
    POINTL p{3, 3};
    // No colour has been set, so the pel takes the default CLR_NEUTRAL, which is black and reads
    // back as 0.
    GpiSetPel(f.hps, &p);
    EXPECT_EQ(GpiQueryPel(f.hps, &p), 0);
    // Column 5 is the first one beyond a window 5 wide. The error value must differ from 0, which
    // is a valid black pel.
    POINTL outside{5, 0};
    EXPECT_EQ(GpiQueryPel(f.hps, &outside), GPI_ALTERROR);
    // Erasing here also gives the last check of this test a blank window to start from.
    ASSERT_TRUE(GpiErase(f.hps));
    EXPECT_TRUE(f.Inked().empty());

    HPS gone = os2::gpi::CreatePS(f.target);
    os2::gpi::DestroyPS(gone);
    // With a released handle each call reports failure in its own way: FALSE, GPI_ERROR or a null
    // target. None of them may paint.
    EXPECT_FALSE(GpiSetColor(gone, CLR_RED));
    EXPECT_EQ(GpiLine(gone, &p), GPI_ERROR);
    RECTL r{0, 0, 5, 5};
    EXPECT_FALSE(WinFillRect(gone, &r, CLR_RED));
    EXPECT_EQ(os2::gpi::QueryPSTarget(gone), nullptr);
    EXPECT_TRUE(f.Inked().empty());
}

TEST(WinDrawBorder, RaisedBorderAndInterior) {
    PsFixture f(10, 10);
    RECTL r{0, 0, 10, 10};
    // The rectangle is exclusive at right and top, so the one-pel edges lie on columns and rows 0
    // and 9. For a raised border they come out white and dark grey, not in the CLR_BLACK passed
    // in; CLR_PALEGRAY fills the inside.
    ASSERT_TRUE(WinDrawBorder(f.hps, &r, 1, 1, CLR_BLACK, CLR_PALEGRAY, DB_RAISED | DB_INTERIOR));
    EXPECT_EQ(f.Pel(0, 9), 0xFFFFFFu); // top-left light
    EXPECT_EQ(f.Pel(0, 5), 0xFFFFFFu);
    EXPECT_EQ(f.Pel(9, 0), 0x808080u); // bottom-right dark
    EXPECT_EQ(f.Pel(9, 5), 0x808080u);
    EXPECT_EQ(f.Pel(5, 5), 0xCCCCCCu);
}

TEST(PresentationSpace, ASpaceInAGoneOnesRoomStartsAsANewOneAndTheOldHandleStaysInvalid) {
    using os2::gpi::LookupPS;
    PsFixture f(6, 6);
    // The space that goes first has every attribute changed, a long font name and a clip list
    // larger than its inline room.
    os2::gpi::PsTarget busy = f.target;
    busy.font = "24.A face name longer than any inline string";
    busy.windowBackground = 0x123456;
    busy.clip.clear();
    // Twelve pieces, each one pel wide and three high, that together cover the whole 6 x 6 window.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 2; ++y)
            busy.clip.push_back({x, y * 3, 1, 3});
    HPS old = os2::gpi::CreatePS(busy);
    // Kept only to compare addresses later; it must not be read through once the space is
    // destroyed.
    const os2::gpi::PresentationSpace* room = LookupPS(old);
    ASSERT_NE(room, nullptr);
    LONG table[] = {0x010203};
    // The index is redefined before RGB mode goes on, so both the table and the mode differ from
    // the defaults. The colours set below are RGB values and are accepted only because of that
    // mode.
    ASSERT_TRUE(GpiCreateLogColorTable(old, 0, LCOLF_CONSECRGB, CLR_BLUE, 1, table));
    ASSERT_TRUE(GpiCreateLogColorTable(old, 0, LCOLF_RGB, 0, 0, nullptr));
    ASSERT_TRUE(GpiSetColor(old, 0x00FF00));
    ASSERT_TRUE(GpiSetBackColor(old, 0x0000FF));
    ASSERT_TRUE(GpiSetBackMix(old, BM_OVERPAINT));
    POINTL at{3, 4};
    ASSERT_TRUE(GpiMove(old, &at));
    os2::gpi::DestroyPS(old);

    HPS reused = os2::gpi::CreatePS(f.target);
    ASSERT_EQ(LookupPS(reused), room) << "the next space did not take the gone one's room";
    // The room is the same but the handle is not; this is what lets a lookup tell the old handle
    // from the new one.
    EXPECT_NE(reused, old);
    EXPECT_EQ(LookupPS(old), nullptr);
    EXPECT_EQ(os2::gpi::QueryPSTarget(old), nullptr);
    EXPECT_FALSE(GpiSetColor(old, CLR_RED));
    os2::gpi::DestroyPS(old); // a second release of the stale handle leaves the new space be
    ASSERT_EQ(LookupPS(reused), room);

    // Field by field the same as a space made in a room of its own.
    HPS made = os2::gpi::CreatePS(f.target);
    const os2::gpi::PresentationSpace& a = *LookupPS(reused);
    const os2::gpi::PresentationSpace& b = *LookupPS(made);
    ASSERT_NE(&a, &b);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.backColour, b.backColour);
    EXPECT_EQ(a.backMix, b.backMix);
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.y, b.position.y);
    EXPECT_EQ(a.rgbMode, b.rgbMode);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.redefined, b.redefined);
    const os2::gpi::PsTarget &ta = a.target, &tb = b.target;
    EXPECT_EQ(ta.store, tb.store);
    EXPECT_EQ(ta.scale, tb.scale);
    EXPECT_EQ(ta.originX, tb.originX);
    EXPECT_EQ(ta.originY, tb.originY);
    EXPECT_EQ(ta.width, tb.width);
    EXPECT_EQ(ta.height, tb.height);
    // Has to stop the test on a mismatch, as the loop indexes both lists by the first one's size.
    ASSERT_EQ(ta.clip.size(), tb.clip.size());
    for (size_t i = 0; i < ta.clip.size(); ++i) {
        EXPECT_EQ(ta.clip[i].x, tb.clip[i].x);
        EXPECT_EQ(ta.clip[i].y, tb.clip[i].y);
        EXPECT_EQ(ta.clip[i].cx, tb.clip[i].cx);
        EXPECT_EQ(ta.clip[i].cy, tb.clip[i].cy);
    }
    EXPECT_EQ(ta.font, tb.font);
    EXPECT_EQ(ta.window, tb.window);
    EXPECT_EQ(ta.windowBackground, tb.windowBackground);
    EXPECT_EQ(ta.touched, tb.touched);

    // And it draws as one: the default colour and table, the whole window, from (0, 0).
    EXPECT_EQ(GpiQueryColor(reused), CLR_NEUTRAL);
    RECTL r{0, 0, 6, 6};
    // The old space had blue redefined as 0x010203 and a different clip list. Pure blue up to (5,
    // 5) shows that neither has carried over.
    ASSERT_TRUE(WinFillRect(reused, &r, CLR_BLUE));
    EXPECT_EQ(f.InkBox().xRight, 6);
    EXPECT_EQ(f.Pel(5, 5), 0x0000FFu);
    // The gone space had been moved to (3, 4).
    POINTL position{};
    ASSERT_TRUE(GpiQueryCurrentPosition(reused, &position));
    EXPECT_EQ(position.x, 0);
    os2::gpi::DestroyPS(made);
    os2::gpi::DestroyPS(reused);
}
