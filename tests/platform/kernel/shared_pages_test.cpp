// Shared pages: zero, ours to write, and attachable by another party (the
// display server) by their segment's id for as long as we hold them, though
// the segment was marked for removal when it was made.
#include "platform/kernel/shared_pages.h"

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

using kernel::SharedPages;

TEST(SharedPages, AnotherAttachmentSeesWhatWeWrite)
{
    SharedPages pages = SharedPages::Allocate(3 * 4096 + 5);
    ASSERT_NE(pages.Data(), nullptr);
    ASSERT_GE(pages.Segment(), 0);
    auto* bytes = static_cast<unsigned char*>(pages.Data());
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3 * 4096 + 4], 0);
    std::memset(bytes, 0x5A, pages.Bytes());

    void* other = shmat(pages.Segment(), nullptr, SHM_RDONLY);
    ASSERT_NE(other, reinterpret_cast<void*>(-1)) << "the segment could not be attached again";
    EXPECT_EQ(static_cast<unsigned char*>(other)[3 * 4096 + 4], 0x5A);
    shmdt(other);
}

TEST(SharedPages, MovedPagesHaveOneOwner)
{
    SharedPages pages = SharedPages::Allocate(4096);
    ASSERT_NE(pages.Data(), nullptr);
    const int segment = pages.Segment();
    SharedPages moved = std::move(pages);
    EXPECT_EQ(pages.Data(), nullptr);
    EXPECT_EQ(pages.Segment(), -1);
    EXPECT_EQ(moved.Segment(), segment);
    moved = SharedPages();
    // Let go by its last holder, the segment is gone.
    EXPECT_EQ(shmat(segment, nullptr, SHM_RDONLY), reinterpret_cast<void*>(-1));
    EXPECT_EQ(SharedPages::Allocate(0).Data(), nullptr);
}
