// Choosing and opening the backend the platform options name.
#include "platform/backend/open_backend.h"

#include <optional>

#include "platform/backend/desktop_module.h"
#include "platform/backend/headless/headless_backend.h"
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

std::unique_ptr<Backend> OpenRun(const PlatformOptions& options, std::string* error)
{
    return x11::OpenRunBackend(options.scale, error);
}

std::unique_ptr<Backend> OpenDesktop(const PlatformOptions& options, std::string* error)
{
    return OpenDesktopModule(options.scale, error);
}

// One way to run. The first row whose platform and launch match, and that
// is usable where the program runs, opens the backend; a row that cannot
// open ends the program with its status.
struct BackendChoice {
    Platform platform;
    std::optional<Launch> launch;                    // empty: any launch
    bool (*usable)(const PlatformOptions& options);  // null: always; false lets a later row try
    std::unique_ptr<Backend> (*open)(const PlatformOptions& options, std::string* error);
    int failureStatus;
};

const BackendChoice kBackendChoices[] = {
    {Platform::Headless, std::nullopt, nullptr, OpenHeadless, kBadOptionStatus},
    {Platform::Desktop, Launch::Hack, nullptr, OpenHack, kNoBackendStatus},
    {Platform::Desktop, Launch::SaverRun, nullptr, OpenRun, kNoBackendStatus},
    {Platform::Desktop, Launch::Desktop, nullptr, OpenDesktop, kNoBackendStatus},
};

bool Matches(const BackendChoice& choice, const PlatformOptions& options)
{
    return choice.platform == options.platform && (!choice.launch || *choice.launch == options.launch) &&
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
