// Loading the desktop backend's library.
#include "platform/backend/desktop_module.h"

#include "platform/backend/backend_module.h"

namespace backend {

std::string DesktopModulePath(const std::string& programDir)
{
    return BackendModulePath(programDir, QUIRLO_DESKTOP_MODULE_NAME);
}

std::unique_ptr<Backend> OpenDesktopModule(std::optional<int> scale, std::string* error)
{
    return OpenBackendModule(QUIRLO_DESKTOP_MODULE_NAME, QUIRLO_BACKEND_STRINGIFY(QUIRLO_DESKTOP_ENTRY),
                             "desktop library", scale, error);
}

}  // namespace backend
