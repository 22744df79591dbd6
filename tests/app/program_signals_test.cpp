// The end signals end every run of the program with status 0: the headless
// screen's, which runs without a display, and a daemon's hack on a virtual
// X display; under a storm of them, and one alone at any moment of the start.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/x11/child_process.h"
#include "tests/support/x11/xvfb_test.h"

namespace {

using namespace std::chrono_literals;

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

// When in the start one SIGTERM comes: at once, and 100 us, 1 ms and 5 ms
// after the start, that is while the launcher runs the program, while the
// dynamic loader maps and relocates the program's libraries (about 1.5 ms),
// while its objects are made and while the backend opens. The start is the
// moment the process is seen holding the signals, which the launcher's first
// instruction does a few microseconds after the exec: a signal that comes
// before a new program's first instruction ends any program.
struct StartMoment {
    const char* name;
    std::chrono::microseconds delay;
};

void PrintTo(const StartMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

const StartMoment kStartMoments[] = {{"at_once", 0us}, {"after_100us", 100us}, {"after_1ms", 1ms}, {"after_5ms", 5ms}};
constexpr int kRunsPerMoment = 50;

// The status of the program run with `argv` and `env` that got one SIGTERM
// `delay` after its start; -1 when it died of it, nullopt when it did not
// start or end.
std::optional<int> StatusAfterASignalAt(const std::vector<std::string>& argv,
                                        const std::map<std::string, std::string>& env, std::chrono::microseconds delay)
{
    xtest::ChildProcess run(argv, env);
    if (!run.WaitUntilItBlocks(SIGTERM, 5s)) return std::nullopt;
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    kill(run.Pid(), SIGTERM);
    return run.WaitForExit(5s);
}

class SignalInTheStart : public testing::TestWithParam<StartMoment> {};

TEST_P(SignalInTheStart, EndsAHeadlessSaverRunWithStatus0)
{
    testing_support::TempDir config;
    for (int run = 0; run < kRunsPerMoment; ++run)
        ASSERT_EQ(StatusAfterASignalAt({QUIRLO_PROGRAM, "-platform", "headless", "-duration", "100000000", "/s"},
                                       {{"XDG_CONFIG_HOME", config.path()}}, GetParam().delay),
                  0)
            << "run " << run;
}

INSTANTIATE_TEST_SUITE_P(Moments, SignalInTheStart, testing::ValuesIn(kStartMoments),
                         [](const testing::TestParamInfo<StartMoment>& info) { return std::string(info.param.name); });

class HackSignalInTheStart : public xtest::XvfbTest, public testing::WithParamInterface<StartMoment> {
protected:
    HackSignalInTheStart() : XvfbTest(320, 240) {}
};

TEST_P(HackSignalInTheStart, EndsAHackOnTheRootWindowWithStatus0)
{
    testing_support::TempDir config;
    for (int run = 0; run < kRunsPerMoment; ++run)
        ASSERT_EQ(StatusAfterASignalAt({QUIRLO_PROGRAM, "-root"},
                                       {{"DISPLAY", m_x->DisplayName()}, {"XDG_CONFIG_HOME", config.path()}},
                                       GetParam().delay),
                  0)
            << "run " << run;
}

INSTANTIATE_TEST_SUITE_P(Moments, HackSignalInTheStart, testing::ValuesIn(kStartMoments),
                         [](const testing::TestParamInfo<StartMoment>& info) { return std::string(info.param.name); });

}  // namespace
