// The backends' look at their descriptors: what a poll found, each answer
// taken once, and a look that is not made again while the last one is fresh.
#include "platform/backend/descriptor_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The watch's clock in these tests: set by hand, so freshness is a matter
// of the numbers, not of how fast the machine is.
std::uint64_t g_nowUs = 0;
std::uint64_t TestClock()
{
    return g_nowUs;
}

class DescriptorWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nowUs = 1'000'000;
        ASSERT_EQ(pipe(m_first), 0);
        ASSERT_EQ(pipe(m_second), 0);
    }
    void TearDown() override
    {
        for (int fd : {m_first[0], m_first[1], m_second[0], m_second[1]})
            if (fd >= 0) close(fd);
    }
    static void Send(int fd) { ASSERT_EQ(write(fd, "x", 1), 1); }

    int m_first[2] = {-1, -1};
    int m_second[2] = {-1, -1};
};

}  // namespace

TEST_F(DescriptorWatchTest, EachReadableDescriptorIsReportedOncePerPoll)
{
    backend::DescriptorWatch watch({m_first[0], m_second[0]}, TestClock);
    watch.Wait(0);
    EXPECT_FALSE(watch.AnyReadable());
    EXPECT_FALSE(watch.Take(0));

    Send(m_second[1]);
    watch.Wait(0);
    EXPECT_TRUE(watch.AnyReadable());
    EXPECT_FALSE(watch.Take(0)) << "only the second has bytes";
    EXPECT_TRUE(watch.Take(1));
    EXPECT_FALSE(watch.Take(1)) << "taken: not again until a poll finds it so";
    EXPECT_FALSE(watch.AnyReadable());

    watch.Wait(0);
    EXPECT_TRUE(watch.Take(1)) << "nothing was read, so the next poll finds it again";
    EXPECT_FALSE(watch.Take(2)) << "no third descriptor";
    EXPECT_FALSE(watch.Take(backend::DescriptorWatch::kMostWatched));
}

TEST_F(DescriptorWatchTest, ALookWithinTheFreshTimeOfTheLastPollDoesNotPollAgain)
{
    backend::DescriptorWatch watch({m_first[0], m_second[0]}, TestClock);
    watch.Wait(0);
    Send(m_first[1]);
    g_nowUs += backend::DescriptorWatch::kFreshForUs - 1;
    watch.Look();
    EXPECT_FALSE(watch.Take(0)) << "the poll a moment ago still answers";
    g_nowUs += 1;
    watch.Look();
    EXPECT_TRUE(watch.Take(0)) << "once it is that old, the look polls";

    // A wait always polls, fresh or not.
    Send(m_second[1]);
    watch.Wait(0);
    EXPECT_TRUE(watch.Take(1));
}

TEST_F(DescriptorWatchTest, TheFirstLookPollsAndALookIsFreshFromItsOwnEnd)
{
    Send(m_first[1]);
    backend::DescriptorWatch watch({m_first[0]}, TestClock);
    watch.Look();
    EXPECT_TRUE(watch.Take(0)) << "nothing was looked at before";
    g_nowUs += backend::DescriptorWatch::kFreshForUs;
    watch.Look();
    EXPECT_TRUE(watch.Take(0));
    g_nowUs += 10;
    watch.Look();
    EXPECT_FALSE(watch.Take(0));
}

TEST_F(DescriptorWatchTest, AWaitEndsWhenADescriptorBecomesReadableAndAHangUpCountsAsReadable)
{
    backend::DescriptorWatch watch({m_first[0], m_second[0]}, TestClock);
    Send(m_first[1]);
    watch.Wait(-1);  // returns at once: the bytes are there
    EXPECT_TRUE(watch.Take(0));

    close(m_second[1]);
    m_second[1] = -1;
    watch.Wait(-1);
    EXPECT_TRUE(watch.Take(1)) << "the writer has gone: the reader finds out by reading";
}

TEST_F(DescriptorWatchTest, ALeftOutDescriptorIsNeverReadableAndTheOthersKeepTheirPlaces)
{
    backend::DescriptorWatch watch({-1, m_second[0], m_first[0]}, TestClock);
    Send(m_first[1]);
    watch.Wait(0);
    EXPECT_FALSE(watch.Take(0));
    EXPECT_FALSE(watch.Take(1));
    EXPECT_TRUE(watch.Take(2)) << "the third in the list";
}
