// The end signals arrive through the descriptor, not as the end of the
// process; one sent before the watch began is not lost, and none gets its
// default action back afterwards. A child starts with them free.
#include "platform/backend/end_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/end_signal_mask.h"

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

TEST_P(EndSignalsTest, OneSentBeforeTheWatchIsReportedAndNoneEndsTheProcessAfterIt)
{
    const int signal = GetParam();
    platform::HoldEndSignals();
    ASSERT_EQ(std::raise(signal), 0);
    {
        backend::EndSignals signals;
        EXPECT_TRUE(signals.Arrived()) << "the signal from before the watch";
    }
    ASSERT_EQ(std::raise(signal), 0);  // after the watch: held, the test process lives on
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, signal), 1);
    backend::EndSignals drain;
    EXPECT_TRUE(drain.Arrived());
}

TEST_P(EndSignalsTest, AChildStartsWithThemFree)
{
    const int signal = GetParam();
    backend::EndSignals signals;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        _exit(sigismember(&mask, signal) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child has the signal blocked";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP));
