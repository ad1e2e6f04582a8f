// Regions: the canonical form (one rectangle stays one rectangle), the set operations checked
// point by point against their definition, and the GPI calls over region handles.
#include "gpi/ps_target.h"
#include "gpi/region_math.h"
#include "os2gpi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

using os2::gpi::Combine;
using os2::gpi::Normalise;
using os2::gpi::Rects;
using os2::gpi::RegionOp;

TEST(RegionMath, ComplexityOfTheCanonicalForm) {
    // The count is that of the rectangles left after Normalise. In the case of overlapping pieces,
    // the first two join to columns 0 to 3 over rows 0 to 2, and the third has the same width and
    // sits on top, which leaves the single rectangle 0, 0, 3, 4.
    struct Case {
        Rects rects;
        LONG complexity;
        size_t count;
    } cases[] = {
        {{}, RGN_NULL, 0},
        {{{3, 3, 3, 9}}, RGN_NULL, 0}, // empty rectangles vanish
        {{{0, 0, 5, 5}}, RGN_RECT, 1},
        {{{0, 0, 5, 5}, {5, 0, 9, 5}}, RGN_RECT, 1},               // side by side
        {{{0, 0, 5, 5}, {0, 5, 5, 7}}, RGN_RECT, 1},               // one above the other
        {{{0, 0, 5, 5}, {1, 1, 4, 4}}, RGN_RECT, 1},               // one inside the other
        {{{0, 0, 2, 2}, {1, 0, 3, 2}, {0, 2, 3, 4}}, RGN_RECT, 1}, // overlapping pieces
        {{{0, 0, 5, 5}, {0, 5, 3, 7}}, RGN_COMPLEX, 2},            // an L
        {{{0, 0, 1, 1}, {4, 4, 5, 5}}, RGN_COMPLEX, 2},
    };
    for (const Case& c : cases) {
        Rects n = Normalise(c.rects);
        EXPECT_EQ(os2::gpi::Complexity(n), c.complexity);
        EXPECT_EQ(n.size(), c.count);
    }
}

TEST(RegionMath, SetOperationsHoldAtEveryPoint) {
    // The fixed seed repeats the same piles on every run, so the round printed with a failure can
    // be run again.
    std::mt19937 random(7);
    // Up to eight pieces each: results outgrow the list's own room and go to the heap.
    std::uniform_int_distribution<LONG> coord(0, 12), size(0, 6), count(0, 8);
    auto randomRects = [&] {
        Rects rects;
        for (LONG i = count(random); i > 0; --i) {
            LONG x = coord(random), y = coord(random);
            rects.push_back({x, y, x + size(random), y + size(random)});
        }
        return rects;
    };
    // Each operation is paired with its definition for a single point: given whether the point is
    // in a and in b, is it in the result?
    struct Op {
        RegionOp op;
        bool (*rule)(bool, bool);
    } ops[] = {
        {RegionOp::Or, [](bool a, bool b) { return a || b; }},
        {RegionOp::And, [](bool a, bool b) { return a && b; }},
        {RegionOp::Xor, [](bool a, bool b) { return a != b; }},
        {RegionOp::Diff, [](bool a, bool b) { return a && !b; }},
    };
    for (int round = 0; round < 300; ++round) {
        Rects pilesA = randomRects(), pilesB = randomRects(); // overlapping, in any order
        Rects a = Normalise(pilesA), b = Normalise(pilesB);
        for (const Op& op : ops) {
            Rects result = Combine(a, b, op.op);
            for (LONG y = 0; y < 20; ++y)
                for (LONG x = 0; x < 20; ++x) {
                    // The expected answer comes from the raw piles, not from the normalised lists,
                    // so a mistake in Normalise shows up here as well as one in Combine.
                    bool want =
                        op.rule(os2::gpi::Contains(pilesA, x, y), os2::gpi::Contains(pilesB, x, y));
                    // Counting instead of asking Contains also finds overlaps: a point covered
                    // twice gives 2 and fails.
                    int hits = 0; // the pieces never overlap
                    for (const RECTL& r : result)
                        hits += x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
                    ASSERT_EQ(hits, want ? 1 : 0) << "round " << round << " at " << x << "," << y;
                }
            // Normalising a result must give back the same rectangles in the same order, so
            // Combine has to deliver the canonical form itself.
            Rects again = Normalise(result); // already canonical
            EXPECT_TRUE(std::equal(
                result.begin(), result.end(), again.begin(), again.end(),
                [](const RECTL& p, const RECTL& q) { return std::memcmp(&p, &q, sizeof p) == 0; }));
        }
    }
}

TEST(GpiRegions, CreateQueryCombineDestroy) {
    // The two pieces share a full edge at y 5, so they become the one rectangle 0, 0, 10, 8.
    RECTL pieces[] = {{0, 0, 10, 5}, {0, 5, 10, 8}};
    HRGN a = GpiCreateRegion(NULLHANDLE, 2, pieces);
    ASSERT_NE(a, NULLHANDLE);
    RECTL box{};
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, a, &box), RGN_RECT);
    EXPECT_EQ(box.xRight, 10);
    EXPECT_EQ(box.yTop, 8);

    // A null array is fine with a count of 0. The region is used below as the destination of the
    // combinations, so it does not stay empty.
    HRGN empty = GpiCreateRegion(NULLHANDLE, 0, nullptr);
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, empty, &box), RGN_NULL);
    EXPECT_EQ(box.xLeft, box.xRight);

    RECTL hole{4, 2, 6, 4};
    HRGN b = GpiCreateRegion(NULLHANDLE, 1, &hole);
    // The destination's former content is replaced, not merged. Taking the hole out of the middle
    // of a leaves a frame.
    EXPECT_EQ(GpiCombineRegion(NULLHANDLE, empty, a, b, CRGN_DIFF), RGN_COMPLEX);
    POINTL in{1, 1}, inHole{5, 3};
    EXPECT_EQ(GpiPtInRegion(NULLHANDLE, empty, &in), PRGN_INSIDE);
    EXPECT_EQ(GpiPtInRegion(NULLHANDLE, empty, &inHole), PRGN_OUTSIDE);

    // The scan starts at rectangle 1. Without an output array the call only reports how many there
    // are, so a caller can size its buffer first.
    RGNRECT control{1, 0, 0, RECTDIR_LFRT_BOTTOP};
    ASSERT_TRUE(GpiQueryRegionRects(NULLHANDLE, empty, nullptr, &control, nullptr));
    EXPECT_EQ(control.crcReturned, 4u); // below, left, right, above the hole
    RECTL rects[4];
    // Now crc is the room in the array. From bottom to top the frame is the strip over rows 0 to
    // 2, the pieces left and right of the hole, and the strip over rows 4 to 8.
    control.crc = 4;
    ASSERT_TRUE(GpiQueryRegionRects(NULLHANDLE, empty, nullptr, &control, rects));
    ASSERT_EQ(control.crcReturned, 4u);
    EXPECT_EQ(rects[0].yBottom, 0);
    EXPECT_EQ(rects[3].yTop, 8);
    // Same four pieces from the other end: the strip that reaches y 8 now comes first.
    control.ulDirection = RECTDIR_LFRT_TOPBOT;
    ASSERT_TRUE(GpiQueryRegionRects(NULLHANDLE, empty, nullptr, &control, rects));
    EXPECT_EQ(rects[0].yTop, 8);

    // A copy reads only the first source, so the second may be null. The frame is gone and the
    // region is one rectangle again.
    EXPECT_EQ(GpiCombineRegion(NULLHANDLE, empty, a, NULLHANDLE, CRGN_COPY), RGN_RECT);
    EXPECT_TRUE(GpiDestroyRegion(NULLHANDLE, b));
    EXPECT_FALSE(GpiDestroyRegion(NULLHANDLE, b));
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, b, &box), RGN_ERROR);
    // A destroyed handle is refused as a source too.
    EXPECT_EQ(GpiCombineRegion(NULLHANDLE, empty, a, b, CRGN_OR), RGN_ERROR);
    // The next region takes the gone one's room, never its handle; nor is a region a space.
    RECTL far{20, 20, 30, 30};
    // Placed well away from the other regions, so that xLeft 20 below can only come from this one.
    HRGN c = GpiCreateRegion(NULLHANDLE, 1, &far);
    EXPECT_NE(c, b);
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, b, &box), RGN_ERROR);
    EXPECT_FALSE(GpiDestroyRegion(NULLHANDLE, b));
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, c, &box), RGN_RECT);
    EXPECT_EQ(box.xLeft, 20);
    EXPECT_FALSE(GpiSetColor(c, CLR_RED));
    // The first argument may be null, as in the calls above, but a region handle does not pass for
    // a space.
    EXPECT_EQ(GpiQueryRegionBox(c, a, &box), RGN_ERROR);
    GpiDestroyRegion(NULLHANDLE, c);
    GpiDestroyRegion(NULLHANDLE, a);
    GpiDestroyRegion(NULLHANDLE, empty);
}

TEST(GpiRegions, WindowManagerSide) {
    // The two squares touch along x 4, so MakeRegion must store them as one rectangle, as
    // GpiCreateRegion does.
    HRGN h = os2::gpi::MakeRegion(Rects{{0, 0, 4, 4}, {4, 0, 8, 4}});
    ASSERT_EQ(os2::gpi::RegionRects(h).size(), 1u);
    // The content changes under the same handle. The two separate pels are complex, and their
    // bounding box runs from 0 to 3.
    os2::gpi::SetRegionRects(h, Rects{{0, 0, 1, 1}, {2, 2, 3, 3}});
    RECTL box{};
    EXPECT_EQ(GpiQueryRegionBox(NULLHANDLE, h, &box), RGN_COMPLEX);
    EXPECT_EQ(box.xRight, 3);
    GpiDestroyRegion(NULLHANDLE, h);
    // Asking for the rectangles of a destroyed region gives an empty list.
    EXPECT_TRUE(os2::gpi::RegionRects(h).empty());
}
