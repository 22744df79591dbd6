// The desktop backend lives in a library of its own, loaded only when a
// program opens windows on the desktop (the configuration dialog): SDL and
// what it brings (sound, Wayland, input method libraries) then stay out of
// the saver's run and of a daemon's hack, which draw over Xlib alone.
// It is found as every backend library is (backend_module.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

// The library's one exported function (a BackendModuleEntry): the backend
// opened on the display SDL finds.
#define QUIRLO_DESKTOP_ENTRY QuirloOpenDesktopBackend

namespace backend {

// Loads the library (once) and opens its backend. Null, with the reason,
// when the library cannot be found or loaded, or the backend cannot open.
std::unique_ptr<Backend> OpenDesktopModule(std::optional<int> scale, std::string* error);

// Where the library is looked for, for a program in `programDir`.
std::string DesktopModulePath(const std::string& programDir);

}  // namespace backend
