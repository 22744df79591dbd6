#include "platform/backend/warp_filter.h"

#include <gtest/gtest.h>

namespace {

using backend::WarpFilter;

TEST(WarpFilterTest, TheMotionOfOurOwnMoveIsAnEchoOnce)
{
    WarpFilter filter;
    filter.Warped(POINT{101, 99}, 1000);
    EXPECT_TRUE(filter.IsEcho(POINT{101, 99}, 1010));
    // The user going back there later is the user's move.
    EXPECT_FALSE(filter.IsEcho(POINT{101, 99}, 1020));
}

TEST(WarpFilterTest, UserMotionsQueuedBeforeTheEchoAreNoEchoes)
{
    WarpFilter filter;
    filter.Warped(POINT{50, 60}, 1000);
    EXPECT_FALSE(filter.IsEcho(POINT{40, 60}, 1001));
    EXPECT_TRUE(filter.IsEcho(POINT{50, 60}, 1002));
}

TEST(WarpFilterTest, AnEchoSettlesTheMovesMadeBeforeIt)
{
    WarpFilter filter;
    filter.Warped(POINT{10, 10}, 1000);  // say its motion went to a window not ours
    filter.Warped(POINT{20, 20}, 1001);
    EXPECT_TRUE(filter.IsEcho(POINT{20, 20}, 1002));
    EXPECT_FALSE(filter.IsEcho(POINT{10, 10}, 1003));
}

TEST(WarpFilterTest, AMoveWhoseMotionNeverCameIsForgotten)
{
    WarpFilter filter;
    filter.Warped(POINT{300, 200}, 1000);
    EXPECT_FALSE(filter.IsEcho(POINT{300, 200}, 1000 + WarpFilter::kLifetimeMs));
}

}  // namespace
