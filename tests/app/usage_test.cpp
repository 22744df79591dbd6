// -h and --help print the usage on the standard output and end with status 0,
// without a display and whatever else the line holds.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"

using testing_support::Quoted;
using testing_support::RunProgram;

namespace {

// The program with that line, as run from a shell without any display.
testing_support::CommandRun RunWithoutDisplay(const std::string& line)
{
    return RunProgram("env", "-u DISPLAY -u WAYLAND_DISPLAY " + Quoted(QUIRLO_PROGRAM) + " " + line);
}

}  // namespace

TEST(ProgramUsage, IsPrintedWithoutADisplayAndEndsWithStatus0)
{
    const char* lines[] = {"--help", "-h", "/c --help", "-platform headless -h", "-root -speed-x 5 --help"};
    for (const char* line : lines) {
        // Only the standard output is kept: the usage must be there, not on the error stream.
        const auto run = RunWithoutDisplay(std::string(line) + " 2>/dev/null");
        EXPECT_EQ(run.status, 0) << line;
        EXPECT_EQ(run.output.rfind("Usage: quirlo ", 0), 0u) << line << ":\n" << run.output;
        for (const char* option : {"/s", "/c", "-root", "-window-id", "-speed-x", "-platform", "--help"})
            EXPECT_NE(run.output.find(option), std::string::npos) << line << " misses " << option;
    }
}

TEST(ProgramUsage, AnOptionThatOnlyLooksLikeItIsNoRequestForIt)
{
    // "-help" and "--h" open the configuration dialog like any other line,
    // which without a display ends with status 1.
    for (const char* line : {"-help", "--h"}) {
        const auto run = RunWithoutDisplay(std::string(line) + " 2>&1");
        EXPECT_EQ(run.status, 1) << line << ":\n" << run.output;
        EXPECT_EQ(run.output.find("Usage: quirlo "), std::string::npos) << line;
    }
}
