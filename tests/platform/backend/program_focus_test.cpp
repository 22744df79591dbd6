#include "platform/backend/program_focus.h"

#include <gtest/gtest.h>

namespace {

using backend::EventKind;
using backend::ProgramFocus;

constexpr std::uint64_t kGrace = ProgramFocus::kGraceMs;

TEST(ProgramFocusTest, TheFirstWindowToGainTheFocusActivatesTheProgram)
{
    ProgramFocus focus;
    EXPECT_EQ(focus.Gained(1), EventKind::Activate);
    EXPECT_EQ(focus.Gained(2), std::nullopt);
}

TEST(ProgramFocusTest, FocusMovingBetweenOurWindowsIsNoDeactivation)
{
    ProgramFocus focus;
    focus.Gained(1);
    focus.Lost(1, 1000);
    ASSERT_TRUE(focus.Deadline());
    // SDL may hold the gain back for a while; within the grace it still counts.
    EXPECT_EQ(focus.Gained(2), std::nullopt);
    EXPECT_FALSE(focus.Deadline());
    EXPECT_EQ(focus.Expire(1000 + 10 * kGrace), std::nullopt);
}

TEST(ProgramFocusTest, ALossNobodyTakesOverDeactivatesOnceAfterTheGrace)
{
    ProgramFocus focus;
    focus.Gained(1);
    focus.Lost(1, 1000);
    EXPECT_EQ(focus.Deadline(), 1000 + kGrace);
    EXPECT_EQ(focus.Expire(1000 + kGrace - 1), std::nullopt);
    EXPECT_EQ(focus.Expire(1000 + kGrace), EventKind::Deactivate);
    EXPECT_EQ(focus.Expire(1000 + 2 * kGrace), std::nullopt);
    EXPECT_FALSE(focus.Deadline());
    // And the focus coming back is an activation again.
    EXPECT_EQ(focus.Gained(1), EventKind::Activate);
}

TEST(ProgramFocusTest, OneWindowOfTwoLosingTheFocusIsNoLoss)
{
    ProgramFocus focus;
    focus.Gained(1);
    focus.Gained(2);
    focus.Lost(1, 500);
    EXPECT_FALSE(focus.Deadline());
    focus.Lost(2, 600);
    EXPECT_EQ(focus.Deadline(), 600 + kGrace);
}

TEST(ProgramFocusTest, DestroyingTheFocusedWindowIsALossUnlessAnotherTakesOver)
{
    ProgramFocus focus;
    focus.Gained(1);
    focus.Forget(1, 2000);
    EXPECT_EQ(focus.Expire(2000 + kGrace), EventKind::Deactivate);

    ProgramFocus handedOver;
    handedOver.Gained(1);
    handedOver.Forget(1, 2000);
    EXPECT_EQ(handedOver.Gained(2), std::nullopt);
    EXPECT_EQ(handedOver.Expire(2000 + kGrace), std::nullopt);
}

TEST(ProgramFocusTest, WithoutTheFocusThereIsNothingToLose)
{
    ProgramFocus focus;
    focus.Lost(1, 100);
    EXPECT_FALSE(focus.Deadline());
    EXPECT_EQ(focus.Expire(100 + kGrace), std::nullopt);
}

}  // namespace
