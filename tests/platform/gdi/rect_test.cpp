#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(Rect, OffsetMovesAllEdgesAndWrapsAt16Bits)
{
    RECT rect{40, 30, 60, 80};
    OffsetRect(&rect, 100, -10);
    EXPECT_TRUE(Same(rect, RECT{140, 20, 160, 70}));
    RECT edge{32760, 0, 32767, 1};
    OffsetRect(&edge, 10, 0);
    EXPECT_TRUE(Same(edge, RECT{-32766, 0, -32759, 1}));
}

TEST(Rect, SetStoresSixteenBitFields)
{
    RECT rect;
    SetRect(&rect, 1, 2, 70000, -3);
    EXPECT_TRUE(Same(rect, RECT{1, 2, 4464, -3}));
}

TEST(Rect, EmptinessAndPointsExcludeRightAndBottom)
{
    const RECT rect{10, 20, 30, 40};
    EXPECT_FALSE(IsRectEmpty(&rect));
    const RECT flat{10, 20, 30, 20};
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
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, TRUE},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, FALSE},  // touching edges do not meet
        {{0, 0, 10, 10}, {3, 3, 3, 8}, {0, 0, 0, 0}, {0, 0, 10, 10}, FALSE},     // an empty one adds nothing
        {{-5, -5, 0, 0}, {-8, -2, -1, 9}, {-5, -2, -1, 0}, {-8, -5, 0, 9}, TRUE},
    };
    for (const Case& c : cases) {
        RECT meet{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&meet, &c.a, &c.b), c.meets);
        EXPECT_TRUE(Same(meet, c.meet));
        RECT both;
        EXPECT_EQ(UnionRect(&both, &c.a, &c.b), TRUE);
        EXPECT_TRUE(Same(both, c.both));
    }
    RECT none{};
    const RECT emptyA{4, 4, 4, 4};
    EXPECT_EQ(UnionRect(&none, &emptyA, &emptyA), FALSE);
    EXPECT_TRUE(IsRectEmpty(&none));
}

}  // namespace
