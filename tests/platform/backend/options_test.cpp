// The platform options, the launch switches and the opener of the backend they name.
#include "platform/backend/options.h"

#include <gtest/gtest.h>

#include "platform/backend/open_backend.h"
#include "tests/support/temp_dir.h"

using backend::ParsePlatformOptions;
using backend::Platform;
using backend::PlatformOptions;

namespace {

// Runs made-up command lines through ParsePlatformOptions, and options with a bad script or folder
// through OpenBackend. ParseLine builds the argument array, parses it and returns the verdict, the
// options, the joined remainder and the message together, so a test can check any of them from one
// call.
struct ParsedLine {
    bool ok;
    PlatformOptions options;
    std::string rest;
    std::string error;
};

ParsedLine ParseLine(std::vector<std::string> words)
{
    words.insert(words.begin(), "quirlo");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    ParsedLine parsed;
    parsed.ok = ParsePlatformOptions(static_cast<int>(argv.size()), argv.data(), &parsed.options, &parsed.error);
    parsed.rest = parsed.options.commandLine;
    return parsed;
}

}  // namespace

TEST(PlatformOptions, TakenOffTheFrontTheRestJoined)
{
    ParsedLine parsed = ParseLine({"-platform", "headless", "-screen", "800x600", "-duration", "5000", "-record",
                                   "/tmp/f", "-input", "in.txt", "/s", "-screen", "x"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.platform, Platform::Headless);
    EXPECT_EQ(parsed.options.screen.cx, 800);
    EXPECT_EQ(parsed.options.screen.cy, 600);
    EXPECT_EQ(parsed.options.durationMs, 5000u);
    EXPECT_EQ(parsed.options.recordDir, "/tmp/f");
    EXPECT_EQ(parsed.options.inputFile, "in.txt");
    EXPECT_EQ(parsed.rest, "/s -screen x") << "options after the program's first argument are its own";
    EXPECT_EQ(parsed.options.launch, Launch::Desktop) << "the saver switch is the whole line";
}

struct LaunchCase {
    std::vector<std::string> words;
    Launch launch;
    std::string rest;
};

void PrintTo(const LaunchCase& c, std::ostream* out)
{
    for (const std::string& word : c.words)
        *out << '"' << word << "\" ";
}

class Launches : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(Launches, AreReadAndTheirSwitchesTakenOff)
{
    ParsedLine parsed = ParseLine(GetParam().words);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.launch, GetParam().launch);
    EXPECT_EQ(parsed.rest, GetParam().rest);
    EXPECT_EQ(parsed.options.hack.has_value(), GetParam().launch == Launch::Hack);
}

INSTANTIATE_TEST_SUITE_P(
    PlatformOptions, Launches,
    ::testing::Values(LaunchCase{{"/s"}, Launch::SaverRun, ""}, LaunchCase{{"-s"}, Launch::SaverRun, ""},
                      LaunchCase{{"-platform", "headless", "s"}, Launch::SaverRun, ""},
                      LaunchCase{{"/S"}, Launch::Desktop, "/S"}, LaunchCase{{"/s "}, Launch::Desktop, "/s "},
                      LaunchCase{{"/s", "1"}, Launch::Desktop, "/s 1"}, LaunchCase{{"ss"}, Launch::Desktop, "ss"},
                      LaunchCase{{"/c"}, Launch::Desktop, "/c"}, LaunchCase{{}, Launch::Desktop, ""},
                      LaunchCase{{"-root"}, Launch::Hack, ""}, LaunchCase{{"/S", "-root"}, Launch::Hack, "/S"},
                      LaunchCase{{"-root", "/s"}, Launch::Hack, "/s"},
                      LaunchCase{{"-trace", "-window-id", "5", "-speed-x", "3"}, Launch::Hack, "-trace -speed-x 3"},
                      LaunchCase{{"/p", "5"}, Launch::Hack, ""}, LaunchCase{{"/P", "5"}, Launch::Desktop, "/P 5"},
                      LaunchCase{{"-rooted"}, Launch::Desktop, "-rooted"},
                      LaunchCase{{"---root"}, Launch::Desktop, "---root"}));

TEST(PlatformOptions, TheScaleIsTakenFromAnywhereAndLeavesTheRestInOrder)
{
    ParsedLine front = ParseLine({"-scale", "2", "-platform", "headless", "/s"});
    ASSERT_TRUE(front.ok) << front.error;
    EXPECT_EQ(front.options.scale, 2);
    EXPECT_EQ(front.options.launch, Launch::SaverRun);

    // A daemon appends the hack's settings after its own options.
    ParsedLine hack = ParseLine({"-root", "-speed-x", "30", "--scale", "3", "-trace"});
    ASSERT_TRUE(hack.ok) << hack.error;
    EXPECT_EQ(hack.options.scale, 3);
    EXPECT_EQ(hack.rest, "-speed-x 30 -trace");
    EXPECT_EQ(hack.options.launch, Launch::Hack);

    ParsedLine run = ParseLine({"/s", "-scale", "8"});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.options.scale, 8);
    EXPECT_EQ(run.options.launch, Launch::SaverRun) << "the scale is no part of the program's command line";

    ParsedLine twice = ParseLine({"-scale", "2", "/c", "-scale", "4", "x"});
    ASSERT_TRUE(twice.ok) << twice.error;
    EXPECT_EQ(twice.options.scale, 4) << "the last one counts";
    EXPECT_EQ(twice.rest, "/c x");

    EXPECT_FALSE(ParseLine({"/c"}).options.scale.has_value()) << "none given: the desktop's";
}

TEST(PlatformOptions, DefaultsAndPlainCommandLines)
{
    ParsedLine parsed = ParseLine({"/c", "two  words"});
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.options.platform, Platform::Desktop);
    EXPECT_EQ(parsed.options.launch, Launch::Desktop);
    EXPECT_EQ(parsed.options.screen.cx, 640);
    EXPECT_EQ(parsed.options.screen.cy, 480);
    EXPECT_FALSE(parsed.options.durationMs.has_value());
    EXPECT_EQ(parsed.rest, "/c two  words");
    EXPECT_EQ(ParseLine({}).rest, "");
    EXPECT_EQ(ParseLine({"-platform", "headless"}).options.platform, Platform::Headless);
    EXPECT_EQ(ParseLine({"-platform", "x11", "/s"}).options.platform, Platform::X11);
    EXPECT_EQ(ParseLine({"-platform", "wayland", "/s"}).options.platform, Platform::Wayland);
}

struct BadOption {
    std::vector<std::string> words;
    std::string error;
};

void PrintTo(const BadOption& c, std::ostream* out)
{
    *out << c.error;
}

class BadOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, AreRefusedWithAReason)
{
    ParsedLine parsed = ParseLine(GetParam().words);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    PlatformOptions, BadOptions,
    ::testing::Values(
        BadOption{.words = {"-platform"}, .error = "-platform needs a value"},
        BadOption{.words = {"-platform", "X11"},
                  .error = "-platform takes sdl, x11, wayland or headless, not 'X11'"},
        BadOption{.words = {"-screen", "640"}, .error = "-screen takes WIDTHxHEIGHT, each 1 to 8192, not '640'"},
        BadOption{.words = {"-screen", "0x480"}, .error = "-screen takes WIDTHxHEIGHT, each 1 to 8192, not '0x480'"},
        BadOption{.words = {"-screen", "9000x10"},
                  .error = "-screen takes WIDTHxHEIGHT, each 1 to 8192, not '9000x10'"},
        BadOption{.words = {"-screen", "64x48x2"},
                  .error = "-screen takes WIDTHxHEIGHT, each 1 to 8192, not '64x48x2'"},
        BadOption{.words = {"-duration", "-1"}, .error = "-duration takes milliseconds, not '-1'"},
        BadOption{.words = {"-duration", "5s"}, .error = "-duration takes milliseconds, not '5s'"},
        BadOption{.words = {"-record", ""}, .error = "-record needs a folder"},
        BadOption{.words = {"-duration", "10", "-input"}, .error = "-input needs a value"},
        BadOption{.words = {"-root", "--window-id"}, .error = "--window-id needs a window id"},
        BadOption{.words = {"-scale", "0"}, .error = "-scale takes a whole number from 1 to 8, not '0'"},
        BadOption{.words = {"--scale", "9"}, .error = "--scale takes a whole number from 1 to 8, not '9'"},
        BadOption{.words = {"-scale", "1.5"}, .error = "-scale takes a whole number from 1 to 8, not '1.5'"},
        BadOption{.words = {"/s", "-scale", "two"}, .error = "-scale takes a whole number from 1 to 8, not 'two'"},
        BadOption{.words = {"-root", "--scale"}, .error = "--scale needs a value"}));

TEST(HeadlessOpen, ReportsBadScriptsAndFolders)
{
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / "bad.txt", std::string("10 move 1 2\n20 fly\n"));
    testing_support::WriteFile(dir / "file", std::string("x"));
    backend::PlatformOptions options;
    options.platform = backend::Platform::Headless;
    options.launch = Launch::Hack;  // the virtual screen takes every launch
    options.inputFile = dir / "bad.txt";
    std::string error;
    int status = 0;
    EXPECT_EQ(backend::OpenBackend(options, &error, &status), nullptr);
    EXPECT_EQ(error, dir / "bad.txt:2: unknown event 'fly'");
    EXPECT_EQ(status, 2);

    options.inputFile = dir / "missing.txt";
    EXPECT_EQ(backend::OpenBackend(options, &error, &status), nullptr);
    EXPECT_EQ(status, 2);

    options.inputFile.clear();
    options.recordDir = dir / "file/frames";
    EXPECT_EQ(backend::OpenBackend(options, &error, &status), nullptr);
    EXPECT_EQ(status, 2);

    options.recordDir.clear();
    EXPECT_NE(backend::OpenBackend(options, &error, &status), nullptr);
}

// The saver's run where no desktop answers: the Wayland reason when Wayland
// is asked for, both reasons when the environment names a compositor that
// is not there and no X display.
TEST(SaverRunOpen, SaysWhyNoDesktopCanShowIt)
{
    testing_support::TempDir dir;
    backend::PlatformOptions options;
    options.launch = Launch::SaverRun;
    std::string error;
    int status = 0;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    options.platform = backend::Platform::Wayland;
    EXPECT_EQ(backend::OpenBackend(options, &error, &status), nullptr);
    EXPECT_EQ(error, "cannot open a display: WAYLAND_DISPLAY is not set");
    EXPECT_EQ(status, 1);

    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-nobody", 1);
    options.platform = backend::Platform::Desktop;
    EXPECT_EQ(backend::OpenBackend(options, &error, &status), nullptr);
    EXPECT_EQ(error, "cannot open a display: cannot connect to wayland-nobody; cannot open a display: DISPLAY is not set");
    EXPECT_EQ(status, 1);
}
