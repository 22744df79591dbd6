// The handle table: a freed handle and a handle of an earlier table (the
// last session's) are refused, never taken for the object now in the slot.
#include "platform/kernel/handle_table.h"

#include <gtest/gtest.h>

TEST(HandleTable, AFreedHandleIsRefusedWhenItsSlotIsTakenAgain)
{
    HandleTable<int> table;
    const std::uintptr_t first = table.Add(std::make_unique<int>(1));
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(table.Remove(first));
    const std::uintptr_t second = table.Add(std::make_unique<int>(2));
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(first), nullptr);
    ASSERT_NE(table.Find(second), nullptr);
    EXPECT_EQ(*table.Find(second), 2);
    EXPECT_FALSE(table.Remove(first));
    EXPECT_EQ(table.Find(0), nullptr);
}

TEST(HandleTable, TheNextErasTableRefusesTheHandlesOfTheOneBefore)
{
    HandleTable<int> before(4);
    const std::uintptr_t old = before.Add(std::make_unique<int>(1));
    HandleTable<int> after(before.Era() + 1);
    const std::uintptr_t fresh = after.Add(std::make_unique<int>(2));
    EXPECT_NE(fresh, old) << "the same slot, another era";
    EXPECT_EQ(after.Find(old), nullptr);
    EXPECT_FALSE(after.Remove(old));
    EXPECT_EQ(before.Find(fresh), nullptr);
    ASSERT_NE(after.Find(fresh), nullptr);
    EXPECT_EQ(*after.Find(fresh), 2);
    EXPECT_EQ(after.Count(), 1u);
}
