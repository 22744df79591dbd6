// The one name the program looks up in this library when it loads it: the
// desktop backend over SDL, opened on the display SDL finds.
#include "platform/backend/desktop_module.h"
#include "platform/backend/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) backend::Backend* QUIRLO_DESKTOP_ENTRY(int scale,
                                                                                       std::string* error)
{
    return backend::sdl::OpenSdlBackend(error, scale > 0 ? std::optional<int>(scale) : std::nullopt).release();
}
