// Loading the Wayland run's library.
#include "platform/backend/wayland_module.h"

#include "platform/backend/backend_module.h"

namespace backend {

std::unique_ptr<Backend> OpenWaylandModule(std::optional<int> scale, std::string* error)
{
    return OpenBackendModule(QUIRLO_WAYLAND_MODULE_NAME, QUIRLO_BACKEND_STRINGIFY(QUIRLO_WAYLAND_ENTRY),
                             "Wayland library", scale, error);
}

}  // namespace backend
