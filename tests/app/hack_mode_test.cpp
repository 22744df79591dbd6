// A daemon's hack: the settings its command line gives for one run, the
// refusal of values the dialog would refuse, and the saver running with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/hack_command_line.h"
#include "app/saver_app.h"
#include "platform/afx/app_run.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kernel/kernel.h"
#include "res/program_resources.h"
#include "tests/saver/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks a hack's command line in two stages. Table tests call the parser directly: a good line
// must give exactly the expected overrides, a bad one a message containing the listed words. The
// HackRun tests then run the whole application on a headless screen and judge it by exit status,
// error output and pixels. Their fixture points the configuration folder and the current folder at
// a temporary directory, which is where the tests put the profile and pictures they need.
struct OverrideCase {
    const char* line;
    SettingOverrides expected;
};

// GoogleTest finds this overload through the argument's type and prints the command line when a
// case fails.
void PrintTo(const OverrideCase& c, std::ostream* out)
{
    *out << '"' << c.line << '"';
}

void ExpectSame(const SettingOverrides& got, const SettingOverrides& expected)
{
    EXPECT_EQ(got.bDefaultsUnderneath, expected.bDefaultsUnderneath);
    EXPECT_EQ(got.nSpeedX, expected.nSpeedX);
    EXPECT_EQ(got.nSpeedY, expected.nSpeedY);
    EXPECT_EQ(got.nFramesPerSecond, expected.nFramesPerSecond);
    EXPECT_EQ(got.nClearSeconds, expected.nClearSeconds);
    EXPECT_EQ(got.bLeaveTrace, expected.bLeaveTrace);
    EXPECT_EQ(got.bRubberCorners, expected.bRubberCorners);
    for (int heading = 0; heading < kHeadingCount; ++heading) {
        ASSERT_EQ(got.strPicture[heading].has_value(), expected.strPicture[heading].has_value()) << heading;
        if (got.strPicture[heading]) {
            EXPECT_EQ(got.strPicture[heading]->str(), expected.strPicture[heading]->str());
        }
    }
}

// Builds overrides that set only pictures. C++ designated initializers cannot name a single array
// element, so the table cannot write these in place.
SettingOverrides Pictures(std::initializer_list<std::pair<Heading, const char*>> pictures)
{
    SettingOverrides overrides;
    for (auto [heading, name] : pictures)
        overrides.strPicture[heading] = CString(name);
    return overrides;
}

class HackOverrides : public ::testing::TestWithParam<OverrideCase> {};

struct BadCase {
    const char* line;
    // Only a fragment is compared, so a case can check the number that was refused without
    // repeating the whole sentence.
    const char* said;  // a part of the one line of the message
};

void PrintTo(const BadCase& c, std::ostream* out)
{
    *out << '"' << c.line << '"';
}

class BadHackLines : public ::testing::TestWithParam<BadCase> {};

}  // namespace

TEST_P(HackOverrides, SetExactlyWhatTheLineGives)
{
    SettingOverrides got;
    got.nSpeedX = 99;  // what an earlier parse left is not kept
    std::string error;
    // The message is streamed so that a line refused by mistake shows its reason. Going on would
    // compare overrides that were never properly filled.
    ASSERT_TRUE(ParseHackCommandLine(GetParam().line, &got, &error)) << error;
    ExpectSame(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HackOverrides,
    ::testing::Values(OverrideCase{"", {}}, OverrideCase{"-speed-x 1 -speed-y 100", {.nSpeedX = 1, .nSpeedY = 100}},
                      OverrideCase{"--speed-x +7 --frame-rate 50 --clear 0",
                                   {.nSpeedX = 7, .nFramesPerSecond = 50, .nClearSeconds = 0}},
                      OverrideCase{"-clear 3600 -frame-rate 1", {.nFramesPerSecond = 1, .nClearSeconds = 3600}},
                      OverrideCase{"-trace -rubber", {.bLeaveTrace = TRUE, .bRubberCorners = TRUE}},
                      OverrideCase{"--trace -no-trace --no-rubber",
                                   {.bLeaveTrace = FALSE, .bRubberCorners = FALSE}},
                      OverrideCase{"-picture-nw /pics/My Logo.bmp -trace",
                                   [] {
                                       SettingOverrides o = Pictures({{NW, "/pics/My Logo.bmp"}});
                                       o.bLeaveTrace = TRUE;
                                       return o;
                                   }()},
                      OverrideCase{"-no-profile -trace", {.bDefaultsUnderneath = true, .bLeaveTrace = TRUE}},
                      OverrideCase{"--no-profile", {.bDefaultsUnderneath = true}},
                      OverrideCase{"-picture-se a.bmp --picture-ne b.bmp -picture-sw c.dib",
                                   Pictures({{SE, "a.bmp"}, {NE, "b.bmp"}, {SW, "c.dib"}})}));

TEST_P(BadHackLines, AreRefusedWithOneLine)
{
    SettingOverrides got;
    std::string error;
    EXPECT_FALSE(ParseHackCommandLine(GetParam().line, &got, &error));
    EXPECT_NE(error.find(GetParam().said), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadHackLines,
    ::testing::Values(BadCase{"-speed-x 0", "-speed-x takes a number from 1 to 100, not '0'"},
                      BadCase{"-speed-y 101", "from 1 to 100, not '101'"},
                      BadCase{"-frame-rate 51", "-frame-rate takes a number from 1 to 50"}, BadCase{"-frame-rate 0", "not '0'"},
                      BadCase{"-clear 3601", "-clear takes a number from 0 to 3600"},
                      BadCase{"-clear -1", "not '-1'"}, BadCase{"-speed-x fast", "not 'fast'"},
                      BadCase{"-speed-x 12px", "not '12px'"},
                      BadCase{"-speed-x 99999999999999999999", "not '99999999999999999999'"},
                      BadCase{"-speed-x", "-speed-x needs a number"},
                      BadCase{"-picture-se", "-picture-se needs a file name"},
                      BadCase{"-picture-se -trace", "-picture-se needs a file name"},
                      BadCase{"-colour red", "unknown option '-colour'"},
                      BadCase{"/s", "unknown option '/s'"}));

class HackRun : public ::testing::Test {
protected:
    // Must stay the first member: the two below take its path when they are built, and since
    // members are destroyed in reverse order, the directory outlives both.
    testing_support::TempDir m_dir;
    testing_support::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    testing_support::ScopedCurrentDir m_cwd{m_dir.path()};
};

TEST_F(HackRun, TheOverridesWinOverTheProfileForThisRunOnly)
{
    // Red is the picture the default name finds, as the profile below names none; green is the one
    // from the command line. The colour on the screen tells which was loaded.
    testing_support::WriteSolidBmp(m_dir / "QRLO2_SE.BMP", 40, 20, 0xFF0000);
    testing_support::WriteSolidBmp(m_dir / "other se.bmp", 40, 20, 0x00FF00);
    std::string profile = "[Quirlo2]\nx Speed=3\ny Speed=4\nPictures=10\n";
    // The profile is named after the running program, here the test.
    std::filesystem::create_directories(m_dir / "quirlo");
    const std::string ini = m_dir / "quirlo/app_tests.INI";
    testing_support::WriteFile(ini, profile);
    CSaverApp app;
    backend::headless::HeadlessOptions options;
    // At 20 frames a second this gives seven frames: the first, drawn before any tick, and one for
    // each of the six ticks.
    options.durationMs = 300;
    options.bKeepFrames = true;
    backend::headless::HeadlessBackend screen(options);
    // The file name contains a blank and needs no quotes, as it runs to the end of the line.
    std::string line = "-root -speed-x 50 -frame-rate 20 -picture-se " + (m_dir / "other se.bmp");
    // 124 is the status of a run that ends because its duration is over.
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), line.c_str()), 124);
    // 20 frames a second: a tick every 50 ms, so six in 300 ms.
    ASSERT_EQ(screen.FrameCount(), 1 + 300 / 50);
    const auto& frames = screen.Frames();
    EXPECT_EQ(frames[0].At(0, 0), 0x00FF00u) << "the picture of the command line";
    // x from the command line, y from the profile.
    EXPECT_EQ(frames[1].At(50, 4), 0x00FF00u);
    // One tick moves the corner from 0,0 to 50,4, so the pixels just left of it and just above it
    // are still black. With the profile's x speed of 3 the picture, 40 wide, would cover columns 3
    // to 42 and miss column 50.
    EXPECT_EQ(frames[1].At(49, 4), 0u);
    EXPECT_EQ(frames[1].At(50, 3), 0u);
    EXPECT_EQ(testing_support::ReadFile(ini), profile) << "nothing is written back";
}

// A settings program passes only what differs from its defaults: with
// -no-profile the rest are the defaults, not what the profile holds.
TEST_F(HackRun, WithNoProfileTheSettingsNotGivenAreTheDefaults)
{
    testing_support::WriteSolidBmp(m_dir / "other se.bmp", 40, 20, 0x00FF00);
    const std::string profile = "[Quirlo2]\nx Speed=3\ny Speed=4\nPictures=10\nLeaveTrace=1\n";
    std::filesystem::create_directories(m_dir / "quirlo");
    testing_support::WriteFile(m_dir / "quirlo/app_tests.INI", profile);
    CSaverApp app;
    backend::headless::HeadlessOptions options;
    options.durationMs = 200;
    options.bKeepFrames = true;
    backend::headless::HeadlessBackend screen(options);
    const std::string line = "-root -no-profile -speed-x 50 -picture-se " + (m_dir / "other se.bmp");
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), line.c_str()), 124);
    // The default 16 frames a second: a tick every 62 ms, three in 200 ms.
    ASSERT_EQ(screen.FrameCount(), 1 + 200 / 62);
    const auto& frames = screen.Frames();
    // y by the default 10, not the profile's 4, and no trace left behind.
    EXPECT_EQ(frames[1].At(50, 10), 0x00FF00u);
    EXPECT_EQ(frames[1].At(50, 9), 0u);
    EXPECT_EQ(frames[1].At(0, 0), 0u) << "the profile's trace is not on";
}

TEST_F(HackRun, AValueOutOfRangeEndsWithStatus2AndOneLine)
{
    CSaverApp app;
    backend::headless::HeadlessBackend screen({});
    ::testing::internal::CaptureStderr();
    // The message must repeat the option with the two dashes it was typed with.
    EXPECT_EQ(AfxRunApplication(screen, ProgramResources(), "--root --frame-rate 51"), 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quirlo: --frame-rate takes a number from 1 to 50, not '51'\n");
    EXPECT_EQ(screen.TopLevelCount(), 0u);
    // No frame at all shows that the value was refused before anything was drawn; the window count
    // alone would also be 0 after a run that had closed its window.
    EXPECT_EQ(screen.FrameCount(), 0);
}
