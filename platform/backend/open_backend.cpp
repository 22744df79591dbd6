// Choosing and opening the backend the platform options name.
#include "platform/backend/open_backend.h"

#include <cstdlib>
#include <optional>

#include "platform/backend/desktop_module.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/wayland_module.h"
#include "platform/backend/x11/hack_backend.h"
#include "platform/backend/x11/run_backend.h"

namespace backend {

namespace {

constexpr int kBadOptionStatus = 2;
constexpr int kNoBackendStatus = 1;

// The virtual screen stands in for a daemon's window and for the desktop
// alike: a hack and the saver run on it as they are.
std::unique_ptr<Backend> OpenHeadless(const PlatformOptions& options, std::string* error)
{
    headless::HeadlessOptions headless;
    headless.screen = options.screen;
    headless.scale = options.scale.value_or(1);  // no desktop to ask
    headless.durationMs = options.durationMs;
    headless.recordDir = options.recordDir;
    return headless::OpenHeadlessBackend(headless, options.inputFile, error);
}

std::unique_ptr<Backend> OpenHack(const PlatformOptions& options, std::string* error)
{
    return x11::OpenHackBackend(*options.hack, options.scale, error);
}

std::unique_ptr<Backend> OpenX11Run(const PlatformOptions& options, std::string* error)
{
    return x11::OpenRunBackend(options.scale, error);
}

std::unique_ptr<Backend> OpenWaylandRun(const PlatformOptions& options, std::string* error)
{
    return OpenWaylandModule(options.scale, error);
}

bool WaylandIsNamed(const PlatformOptions&)
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name;
}

// On the compositor WAYLAND_DISPLAY names where it offers the layer shell,
// else on X (through XWayland where that is what there is).
std::unique_ptr<Backend> OpenRunWhereOffered(const PlatformOptions& options, std::string* error)
{
    std::string waylandError;
    if (std::unique_ptr<Backend> backend = OpenWaylandRun(options, &waylandError)) return backend;
    std::unique_ptr<Backend> backend = OpenX11Run(options, error);
    if (!backend) *error = waylandError + "; " + *error;
    return backend;
}

std::unique_ptr<Backend> OpenDesktop(const PlatformOptions& options, std::string* error)
{
    return OpenDesktopModule(options.scale, error);
}

// SDL takes the choice of its video driver from the environment.
std::unique_ptr<Backend> OpenDesktopOnX11(const PlatformOptions& options, std::string* error)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return OpenDesktop(options, error);
}

std::unique_ptr<Backend> OpenDesktopOnWayland(const PlatformOptions& options, std::string* error)
{
    setenv("SDL_VIDEODRIVER", "wayland", 1);
    return OpenDesktop(options, error);
}

// One way to run. The first row whose platform and launch match, and that
// is usable where the program runs, opens the backend; a row that cannot
// open ends the program with its status.
struct BackendChoice {
    std::optional<Platform> platform;                // empty: any platform
    std::optional<Launch> launch;                    // empty: any launch
    bool (*usable)(const PlatformOptions& options);  // null: always; false lets a later row try
    std::unique_ptr<Backend> (*open)(const PlatformOptions& options, std::string* error);
    int failureStatus;
};

const BackendChoice kBackendChoices[] = {
    {Platform::Headless, std::nullopt, nullptr, OpenHeadless, kBadOptionStatus},
    // A daemon's hack draws into the X window the daemon gives it, whichever desktop is asked for
    // (a headless run, matched above, stays headless).
    {std::nullopt, Launch::Hack, nullptr, OpenHack, kNoBackendStatus},
    {Platform::Desktop, Launch::SaverRun, WaylandIsNamed, OpenRunWhereOffered, kNoBackendStatus},
    {Platform::Desktop, Launch::SaverRun, nullptr, OpenX11Run, kNoBackendStatus},
    {Platform::X11, Launch::SaverRun, nullptr, OpenX11Run, kNoBackendStatus},
    {Platform::Wayland, Launch::SaverRun, nullptr, OpenWaylandRun, kNoBackendStatus},
    {Platform::Desktop, Launch::Desktop, nullptr, OpenDesktop, kNoBackendStatus},
    {Platform::X11, Launch::Desktop, nullptr, OpenDesktopOnX11, kNoBackendStatus},
    {Platform::Wayland, Launch::Desktop, nullptr, OpenDesktopOnWayland, kNoBackendStatus},
};

bool Matches(const BackendChoice& choice, const PlatformOptions& options)
{
    return (!choice.platform || *choice.platform == options.platform) &&
           (!choice.launch || *choice.launch == options.launch) &&
           (!choice.usable || choice.usable(options));
}

}  // namespace

std::unique_ptr<Backend> OpenBackend(const PlatformOptions& options, std::string* error, int* exitStatus)
{
    for (const BackendChoice& choice : kBackendChoices) {
        if (!Matches(choice, options)) continue;
        std::unique_ptr<Backend> backend = choice.open(options, error);
        if (!backend) *exitStatus = choice.failureStatus;
        return backend;
    }
    *error = "no backend runs this launch";
    *exitStatus = kNoBackendStatus;
    return nullptr;
}

}  // namespace backend
