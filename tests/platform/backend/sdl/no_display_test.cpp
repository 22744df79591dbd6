/*
 * Opens the SDL backend with no display to be found, once with the driver left open and once with
 * x11 forced, and expects a null backend and a one-line reason.
 */
#include <gtest/gtest.h>

#include "platform/backend/sdl/sdl_backend.h"
#include "tests/support/temp_dir.h"

namespace {

void ExpectOneLineAboutTheDisplay(const std::string& error)
{
    // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
    EXPECT_EQ(error.rfind("cannot open a display: ", 0), 0u) << error;
    // Some reason has to follow the prefix.
    EXPECT_GT(error.size(), std::string("cannot open a display: ").size());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(SdlBackendTest, WithoutADisplayItSaysSoInOneLine)
{
    testing_support::ScopedEnv display("DISPLAY", std::nullopt);
    testing_support::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    testing_support::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    std::string error;
    // SDL left to itself opens its off-screen driver here and shows nothing.
    EXPECT_EQ(backend::sdl::OpenSdlBackend(&error), nullptr);
    ExpectOneLineAboutTheDisplay(error);
}

TEST(SdlBackendTest, ADriverThatFindsNoDisplayGivesSdlsReason)
{
    testing_support::ScopedEnv display("DISPLAY", std::nullopt);
    // Naming the driver keeps SDL from trying others, so WAYLAND_DISPLAY needs no clearing.
    testing_support::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    std::string error;
    EXPECT_EQ(backend::sdl::OpenSdlBackend(&error), nullptr);
    ExpectOneLineAboutTheDisplay(error);
}

}  // namespace
