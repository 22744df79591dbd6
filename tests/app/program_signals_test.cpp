// The end signals end every run of the program with status 0: here the
// headless screen's, which runs without a display.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/x11/child_process.h"

TEST(ProgramSignals, EndAHeadlessRunWithStatus0)
{
    testing_support::TempDir config;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        xtest::ChildProcess run({QUIRLO_PROGRAM, "-platform", "headless", "-duration", "100000000", "/s"},
                                {{"XDG_CONFIG_HOME", config.path()}});
        ASSERT_TRUE(run.WaitUntilItBlocks(signal, std::chrono::seconds(5)));
        EXPECT_EQ(run.EndUnderSignalStorm(signal, std::chrono::microseconds(100), std::chrono::seconds(5)), 0)
            << "signal " << signal;
    }
}
