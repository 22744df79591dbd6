// Loading the desktop backend's library.
#include "platform/backend/desktop_module.h"

#include "platform/backend/backend_module.h"

namespace backend {

#define QUIRLO_STRINGIFY2(name) #name
#define QUIRLO_STRINGIFY(name) QUIRLO_STRINGIFY2(name)

std::vector<std::string> DesktopModuleCandidates(const std::string& programDir)
{
    return BackendModuleCandidates(programDir, QUIRLO_DESKTOP_MODULE_NAME);
}

std::unique_ptr<Backend> OpenDesktopModule(std::optional<int> scale, std::string* error)
{
    static std::string loadError;
    static const auto entry = reinterpret_cast<QuirloDesktopEntry>(LoadBackendModuleEntry(
        QUIRLO_DESKTOP_MODULE_NAME, QUIRLO_STRINGIFY(QUIRLO_DESKTOP_ENTRY), "desktop library", &loadError));
    if (!entry) {
        *error = loadError;
        return nullptr;
    }
    return std::unique_ptr<Backend>(entry(scale.value_or(0), error));
}

}  // namespace backend
