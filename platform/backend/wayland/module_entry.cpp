// The one name the program looks up in this library when it loads it: the
// saver's run on the compositor WAYLAND_DISPLAY names.
#include "platform/backend/wayland/run_backend.h"
#include "platform/backend/wayland_module.h"

extern "C" __attribute__((visibility("default"))) backend::Backend* QUIRLO_WAYLAND_ENTRY(int scale,
                                                                                       std::string* error)
{
    return backend::wayland::OpenRunBackend(scale > 0 ? std::optional<int>(scale) : std::nullopt, error).release();
}
