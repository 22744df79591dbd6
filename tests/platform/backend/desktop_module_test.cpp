// The desktop backend's library: where it is looked for, and a program
// that finds none of it.
#include "platform/backend/desktop_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

TEST(DesktopModuleTest, IsLookedForBesideTheProgram)
{
    EXPECT_EQ(backend::DesktopModulePath("/opt/q/lib/quirlo"), "/opt/q/lib/quirlo/libquirlo-desktop.so");
}

// A copy of the program without its library opens no dialog: it says why in
// one line and ends with status 1, rather than crashing or waiting.
TEST(DesktopModuleTest, AProgramWithoutItsLibrarySaysSoInOneLine)
{
    testing_support::TempDir dir;
    std::filesystem::copy_file(QUIRLO_PROGRAM_ITSELF, dir / "quirlo");
    testing_support::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    testing_support::ScopedEnv display("DISPLAY", ":99");
    testing_support::CommandRun run = testing_support::RunProgram(dir / "quirlo", "/c");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.rfind("quirlo: the desktop library libquirlo-desktop.so cannot be loaded", 0), 0u)
        << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}
