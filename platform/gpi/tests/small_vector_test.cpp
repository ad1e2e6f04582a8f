// The inline vector across its own room and the heap: every way of copying and moving keeps
// the elements, whichever side holds them.
#include "gpi/small_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using Small = os2::gpi::SmallVector<int, 4>;

namespace {

Small Filled(int count, int first) {
    Small v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

std::vector<int> Expected(int count, int first) {
    std::vector<int> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

void ExpectHolds(const Small& v, int count, int first) {
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), Expected(count, first));
}

} // namespace

TEST(SmallVector, CopiesAndMovesKeepTheElementsInlineAndOnTheHeap) {
    const int sizes[] = {0, 3, 4, 5, 17};
    for (int n : sizes)
        for (int m : sizes) {
            SCOPED_TRACE(testing::Message() << n << " over " << m);
            Small source = Filled(n, 100);
            Small copy(source);
            ExpectHolds(copy, n, 100);
            Small assigned = Filled(m, 0);
            assigned = source;
            ExpectHolds(assigned, n, 100);
            ExpectHolds(source, n, 100);

            Small moved(std::move(copy));
            ExpectHolds(moved, n, 100);
            EXPECT_TRUE(copy.empty());
            Small target = Filled(m, 0);
            target = std::move(moved);
            ExpectHolds(target, n, 100);
            EXPECT_TRUE(moved.empty());
            moved.push_back(7); // a moved-from vector is usable again
            ExpectHolds(moved, 1, 7);
        }
}

TEST(SmallVector, GrowsFromItsOwnElementsErasesAndResizes) {
    Small v = Filled(4, 1);
    v.push_back(v[0]); // the element copied lives in the storage that grows
    v.push_back(v.back());
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 2, 3, 4, 1, 1}));
    v.erase(std::unique(v.begin(), v.end()), v.end());
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 2, 3, 4, 1}));
    v.erase(v.begin() + 1, v.begin() + 3);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 4, 1}));
    v.resize(6, 9); // past the room inside, filled
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 4, 1, 9, 9, 9}));
    v.resize(2);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 4}));
}
