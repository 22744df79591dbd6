// Global memory blocks: sizes, lock counts, zeroing and the block limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"

TEST(GlobalMemory, BlocksAreZeroFilledAndSized)
{
    // The cast gives the combined flags the type UINT, since a braced list in a range-for needs
    // elements of one type.
    for (UINT flags : {GMEM_FIXED, GMEM_MOVEABLE, static_cast<UINT>(GMEM_MOVEABLE | GMEM_ZEROINIT)}) {
        // 70000 does not fit in 16 bits: a size cut to 16 bits would come out as 4464.
        HGLOBAL block = GlobalAlloc(flags, 70000);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(GlobalSize(block), 70000u);
        auto* bytes = static_cast<BYTE*>(GlobalLock(block));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[69999], 0);
        GlobalUnlock(block);
        EXPECT_EQ(GlobalFree(block), nullptr);
    }
}

TEST(GlobalMemory, LockCountsNest)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    void* first = GlobalLock(block);
    void* second = GlobalLock(block);
    EXPECT_EQ(first, second);
    EXPECT_EQ(GlobalLockCount(block), 2);
    // The result tells whether the block is still locked: the count goes from 2 to 1 here, then to
    // 0, which gives FALSE.
    EXPECT_NE(GlobalUnlock(block), FALSE);  // still locked once
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(GlobalUnlock(block), FALSE);  // unlocking an unlocked block does not go negative
    EXPECT_EQ(GlobalLockCount(block), 0);
    GlobalFree(block);
}

// Both ways of asking for a block, cleared and not.
HGLOBAL AllocateMoveable(DWORD bytes)
{
    return GlobalAlloc(GMEM_MOVEABLE, bytes);
}
constexpr HGLOBAL (*kAllocators[])(DWORD) = {AllocateMoveable, GlobalAllocUncleared};

TEST(GlobalMemory, TheLimitRefusesHugeBlocks)
{
    for (auto allocate : kAllocators) {
        DWORD before = GlobalBlockCount();
        EXPECT_EQ(allocate(kGlobalBlockLimit + 1), nullptr);
        EXPECT_EQ(allocate(0xFFFFFFFFu), nullptr);
        EXPECT_EQ(GlobalBlockCount(), before);
        HGLOBAL atLimit = allocate(kGlobalBlockLimit);
        ASSERT_NE(atLimit, nullptr);
        GlobalFree(atLimit);
    }
}

TEST(GlobalMemory, UnclearedBlocksAreSizedCountedAndHoldWhatIsWritten)
{
    const DWORD before = GlobalBlockCount();
    HGLOBAL block = GlobalAllocUncleared(70000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    EXPECT_EQ(GlobalSize(block), 70000u);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (DWORD i = 0; i < 70000; ++i)
        bytes[i] = static_cast<BYTE>(i * 13);
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(bytes[69999], static_cast<BYTE>(69999 * 13));
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(GlobalMemory, FreedAndForeignHandlesAreRejected)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block);          // a second free fails and says so
    HGLOBAL reused = GlobalAlloc(GMEM_FIXED, 8);  // may take the same slot...
    EXPECT_NE(reused, block);                     // ...but never the same handle
    GlobalFree(reused);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(reinterpret_cast<HGLOBAL>(0x12345)), nullptr);
}

TEST(GlobalMemory, HmemcpyCopiesMoreThan64K)
{
    std::vector<BYTE> source(100000);
    // 7 is odd, so the pattern runs through all 256 byte values before repeating. The target
    // starts as zeros, so a copy that stopped at 65536 bytes, or at 34464 after a 16-bit wrap,
    // would leave a tail that differs.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<BYTE>(i * 7);
    std::vector<BYTE> target(source.size());
    hmemcpy(target.data(), source.data(), static_cast<LONG>(source.size()));
    EXPECT_EQ(source, target);
}

// A large block's pages are its own, with nothing readable after them: a
// read past its end ends the program instead of finding other data there
// (under the address sanitizer also within the block's last page).
TEST(GlobalMemoryDeathTest, AReadPastALargeBlockEndsTheProgram)
{
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<DWORD> sizes{static_cast<DWORD>(64 * page)};
#if defined(__SANITIZE_ADDRESS__)
    sizes.push_back(static_cast<DWORD>(64 * page + 100));
#endif
    for (DWORD size : sizes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        const auto* bytes = static_cast<const volatile BYTE*>(GlobalLock(block));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[size - 1], 0);
        EXPECT_DEATH((void)bytes[size], "") << size << " bytes";
        GlobalUnlock(block);
        GlobalFree(block);
    }
}
