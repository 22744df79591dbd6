// The saver's run on Wayland lives in a library of its own, loaded only when
// WAYLAND_DISPLAY names a compositor to try: libwayland-client and
// xkbcommon then stay out of a run on X and out of a daemon's hack. It is
// found as every backend library is (backend_module.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

// The library's one exported function (a BackendModuleEntry):
// wayland::OpenRunBackend, at the outputs' own scale for 0.
#define QUIRLO_WAYLAND_ENTRY QuirloOpenWaylandRunBackend

namespace backend {

// Loads the library (once) and opens the run's backend on the compositor.
// Null, with the reason, when the library cannot be loaded or the backend
// cannot open.
std::unique_ptr<Backend> OpenWaylandModule(std::optional<int> scale, std::string* error);

}  // namespace backend
