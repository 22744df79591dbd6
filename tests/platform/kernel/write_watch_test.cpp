// Write watches on global blocks: every way a program can change a block's
// bytes ends the watch, while reads, and writes anywhere else, do not; the
// system's own writes through the kernel still work; a fault that is no
// watch's still ends the program.
#include "platform/kernel/write_watch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

using kernel::WriteWatch;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr DWORD kLargeBlock = 3 * 1024 * 1024 + 123;  // a picture's size, not a whole number of pages

// A large block, locked for the length of the test, its bytes a pattern.
struct LockedBlock {
    explicit LockedBlock(DWORD bytes = kLargeBlock) : handle(GlobalAlloc(GMEM_MOVEABLE, bytes)), size(bytes)
    {
        data = static_cast<BYTE*>(GlobalLock(handle));
        for (DWORD i = 0; data && i < size; ++i)
            data[i] = static_cast<BYTE>(i * 7);
    }
    ~LockedBlock()
    {
        if (!handle) return;
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
    HGLOBAL handle;
    DWORD size;
    BYTE* data = nullptr;
};

struct WriteCase {
    const char* name;
    std::function<void(LockedBlock&)> write;
};
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteEndsTheWatch : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteEndsTheWatch, AndTheWriteLands)
{
    LockedBlock block;
    ASSERT_NE(block.data, nullptr);
    const std::vector<BYTE> before(block.data, block.data + block.size);
    // The watch covers the part a drawing reads, not the block's start.
    const WriteWatch watch = WriteWatch::OfGlobalBytes(block.data + 40, block.size - 40);
    ASSERT_TRUE(watch.Watching());
    ASSERT_TRUE(watch.Unwritten());

    GetParam().write(block);
    EXPECT_FALSE(watch.Unwritten());
    EXPECT_NE(std::memcmp(before.data(), block.data, block.size), 0) << "the write was lost";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WriteEndsTheWatch,
    ::testing::Values(WriteCase{"one byte in the middle", [](LockedBlock& b) { b.data[b.size / 2] ^= 1; }},
                      WriteCase{"the last byte", [](LockedBlock& b) { b.data[b.size - 1] ^= 1; }},
                      WriteCase{"the header before the watched part", [](LockedBlock& b) { b.data[0] ^= 1; }},
                      WriteCase{"a row copied in",
                                [](LockedBlock& b) {
                                    std::vector<BYTE> row(6144, 0x5A);
                                    hmemcpy(b.data + 100000, row.data(), static_cast<LONG>(row.size()));
                                }},
                      WriteCase{"the whole block cleared", [](LockedBlock& b) { std::memset(b.data, 0, b.size); }},
                      WriteCase{"a file read into it",
                                [](LockedBlock& b) {
                                    TempDir dir;
                                    WriteFile(dir / "rows", std::string(5000, 'q'));
                                    OFSTRUCT info{};
                                    const HFILE file = OpenFile((dir / "rows").c_str(), &info, OF_READ);
                                    ASSERT_NE(file, HFILE_ERROR);
                                    // The system writes into the block: it must not be refused.
                                    EXPECT_EQ(_lread(file, b.data + 2 * 4096 - 10, 5000), 5000);
                                    _lclose(file);
                                    EXPECT_EQ(b.data[2 * 4096], 'q');
                                }},
                      WriteCase{"the block freed", [](LockedBlock& b) {
                                    GlobalUnlock(b.handle);
                                    GlobalFree(b.handle);
                                    b.handle = nullptr;
                                    // A new block may well take the same pages.
                                    b.handle = GlobalAlloc(GMEM_MOVEABLE, b.size);
                                    b.data = static_cast<BYTE*>(GlobalLock(b.handle));
                                }}));

TEST(WriteWatch, ReadsAndWritesElsewhereLeaveItUnwritten)
{
    LockedBlock watched, other;
    const WriteWatch watch = WriteWatch::OfGlobalBytes(watched.data, watched.size);
    ASSERT_TRUE(watch.Watching());
    unsigned sum = 0;
    for (DWORD i = 0; i < watched.size; i += 512)
        sum += watched.data[i];
    std::memset(other.data, 1, other.size);
    std::vector<BYTE> heap(watched.size, 2);
    EXPECT_TRUE(watch.Unwritten()) << sum;
}

TEST(WriteWatch, TwoWatchesOnOneBlockEachSeeTheWrite)
{
    LockedBlock block;
    WriteWatch first = WriteWatch::OfGlobalBytes(block.data, block.size);
    const WriteWatch second = WriteWatch::OfGlobalBytes(block.data, 1000);
    ASSERT_TRUE(first.Watching() && second.Watching());
    first = WriteWatch();  // ending one leaves the other in force
    EXPECT_TRUE(second.Unwritten());
    block.data[5] = 99;
    EXPECT_FALSE(second.Unwritten());
    EXPECT_EQ(block.data[5], 99);
}

TEST(WriteWatch, AnEndedWatchLeavesTheBlockWritable)
{
    LockedBlock block;
    {
        const WriteWatch watch = WriteWatch::OfGlobalBytes(block.data, block.size);
        ASSERT_TRUE(watch.Watching());
    }
    // Read-only pages left behind would end the program here.
    block.data[block.size - 1] = 1;
    EXPECT_EQ(block.data[block.size - 1], 1);
    const WriteWatch again = WriteWatch::OfGlobalBytes(block.data, block.size);
    EXPECT_TRUE(again.Unwritten());
}

TEST(WriteWatch, BytesWithoutPagesOfTheirOwnAreNotWatched)
{
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE, 4000);
    auto* bytes = static_cast<BYTE*>(GlobalLock(small));
    EXPECT_FALSE(WriteWatch::OfGlobalBytes(bytes, 4000).Watching());
    GlobalUnlock(small);
    GlobalFree(small);

    std::vector<BYTE> heap(kLargeBlock);
    const WriteWatch notGlobal = WriteWatch::OfGlobalBytes(heap.data(), heap.size());
    EXPECT_FALSE(notGlobal.Watching());
    EXPECT_FALSE(notGlobal.Unwritten());

    LockedBlock block;
    EXPECT_FALSE(WriteWatch::OfGlobalBytes(block.data + 10, block.size).Watching()) << "runs past the block's end";
}

TEST(WriteWatchDeathTest, AFaultThatIsNoWatchsStillEndsTheProgram)
{
    LockedBlock block;
    const WriteWatch watch = WriteWatch::OfGlobalBytes(block.data, block.size);
    ASSERT_TRUE(watch.Watching());
    EXPECT_DEATH(
        {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
        },
        "");
}

}  // namespace
