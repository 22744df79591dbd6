// Loading the Wayland run's library.
#include "platform/backend/wayland_module.h"

#include "platform/backend/backend_module.h"

namespace backend {

#define QUIRLO_STRINGIFY2(name) #name
#define QUIRLO_STRINGIFY(name) QUIRLO_STRINGIFY2(name)

std::unique_ptr<Backend> OpenWaylandModule(std::optional<int> scale, std::string* error)
{
    static std::string loadError;
    static const auto entry = reinterpret_cast<QuirloWaylandEntry>(LoadBackendModuleEntry(
        QUIRLO_WAYLAND_MODULE_NAME, QUIRLO_STRINGIFY(QUIRLO_WAYLAND_ENTRY), "Wayland library", &loadError));
    if (!entry) {
        *error = loadError;
        return nullptr;
    }
    return std::unique_ptr<Backend>(entry(scale.value_or(0), error));
}

}  // namespace backend
