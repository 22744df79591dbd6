// Rectangle arithmetic in 16-bit fields.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/support/geometry_print.h"

namespace {

// Small rectangles with hand-computed results pin down the edge rules: left and top belong to a
// rectangle, right and bottom do not. Emptiness, hit tests, intersection and union all follow from
// that. Coordinates are 16 bits wide, and moving past the end wraps around.
TEST(Rect, OffsetMovesAllEdgesAndWrapsAt16Bits)
{
    RECT rect{40, 30, 60, 80};
    OffsetRect(&rect, 100, -10);
    EXPECT_EQ(rect, (RECT{140, 20, 160, 70}));
    RECT edge{32760, 0, 32767, 1};
    OffsetRect(&edge, 10, 0);
    // 32760 + 10 = 32770, which wraps to 32770 - 65536 = -32766; likewise 32777 becomes -32759.
    EXPECT_EQ(edge, (RECT{-32766, 0, -32759, 1}));
}

TEST(Rect, EmptinessAndPointsExcludeRightAndBottom)
{
    const RECT rect{10, 20, 30, 40};
    EXPECT_FALSE(IsRectEmpty(&rect));
    const RECT flat{10, 20, 30, 20};
    // Only the horizontal edges are swapped; one bad direction is enough to be empty.
    const RECT inverted{30, 20, 10, 40};
    EXPECT_TRUE(IsRectEmpty(&flat));
    EXPECT_TRUE(IsRectEmpty(&inverted));
    EXPECT_TRUE(PtInRect(&rect, POINT{10, 20}));
    EXPECT_TRUE(PtInRect(&rect, POINT{29, 39}));
    EXPECT_FALSE(PtInRect(&rect, POINT{30, 39}));
    EXPECT_FALSE(PtInRect(&rect, POINT{29, 40}));
    EXPECT_FALSE(PtInRect(&rect, POINT{9, 25}));
}

TEST(Rect, IntersectAndUnion)
{
    struct Case {
        RECT a, b, meet, both;
        BOOL meets;
    };
    const Case cases[] = {
        {.a = {0, 0, 10, 10}, .b = {5, 5, 20, 20}, .meet = {5, 5, 10, 10}, .both = {0, 0, 20, 20}, .meets = TRUE},
        // Touching edges do not meet.
        {.a = {0, 0, 10, 10}, .b = {10, 0, 20, 10}, .meet = {0, 0, 0, 0}, .both = {0, 0, 20, 10}, .meets = FALSE},
        // An empty one adds nothing.
        {.a = {0, 0, 10, 10}, .b = {3, 3, 3, 8}, .meet = {0, 0, 0, 0}, .both = {0, 0, 10, 10}, .meets = FALSE},
        {.a = {-5, -5, 0, 0}, .b = {-8, -2, -1, 9}, .meet = {-5, -2, -1, 0}, .both = {-8, -5, 0, 9}, .meets = TRUE},
    };
    for (const Case& c : cases) {
        // Filled with ones so that a missing intersection must visibly write zeros.
        RECT meet{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&meet, &c.a, &c.b), c.meets);
        EXPECT_EQ(meet, c.meet);
        RECT both;
        // TRUE even without an overlap, because each pair has at least one rectangle that is not
        // empty.
        EXPECT_EQ(UnionRect(&both, &c.a, &c.b), TRUE);
        EXPECT_EQ(both, c.both);
    }
    RECT none{};
    const RECT emptyA{4, 4, 4, 4};
    EXPECT_EQ(UnionRect(&none, &emptyA, &emptyA), FALSE);
    EXPECT_TRUE(IsRectEmpty(&none));
}

}  // namespace
