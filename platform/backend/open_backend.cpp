// Opening the backend the platform options name.
#include "platform/backend/desktop_module.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/options.h"
#include "platform/backend/x11/hack_backend.h"
#include "platform/backend/x11/run_backend.h"

namespace backend {

namespace {

constexpr int kBadOptionStatus = 2;
constexpr int kNoBackendStatus = 1;

}  // namespace

std::unique_ptr<Backend> OpenBackend(const PlatformOptions& options, std::string* error, int* exitStatus)
{
    if (options.platform == Platform::Sdl) {
        std::unique_ptr<Backend> backend = options.hack        ? x11::OpenHackBackend(*options.hack, error)
                                           : options.bSaverRun ? x11::OpenRunBackend(error)
                                                               : OpenDesktopModule(error);
        if (!backend) *exitStatus = kNoBackendStatus;
        return backend;
    }
    // The virtual screen stands in for a daemon's window: a hack runs on it as it is.
    headless::HeadlessOptions headless;
    headless.screen = options.screen;
    headless.durationMs = options.durationMs;
    headless.recordDir = options.recordDir;
    std::unique_ptr<Backend> backend = headless::OpenHeadlessBackend(headless, options.inputFile, error);
    if (!backend) *exitStatus = kBadOptionStatus;
    return backend;
}

}  // namespace backend
