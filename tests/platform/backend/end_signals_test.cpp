// The end signals arrive through the pipe, not as the end of the process,
// and the handlers that were there before come back afterwards.
#include "platform/backend/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace {

bool Readable(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN);
}

class EndSignalsTest : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(EndSignalsTest, ASignalBecomesReadableAndIsRemembered)
{
    const int signal = GetParam();
    backend::EndSignals signals;
    ASSERT_TRUE(signals.Ready());
    EXPECT_FALSE(signals.Arrived());
    EXPECT_FALSE(Readable(signals.Descriptor()));
    ASSERT_EQ(std::raise(signal), 0);  // the test process lives on
    EXPECT_TRUE(Readable(signals.Descriptor()));
    EXPECT_TRUE(signals.Arrived());
    EXPECT_TRUE(signals.Arrived()) << "drained, but still arrived";
}

TEST_P(EndSignalsTest, TheEarlierHandlerComesBack)
{
    const int signal = GetParam();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(signal, &ignore, &before), 0);
    {
        backend::EndSignals signals;
        struct sigaction during {};
        sigaction(signal, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));
