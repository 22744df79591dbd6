// A backend kept in a library of its own, loaded with dlopen only when the
// run needs it, so that the libraries under it (SDL for the dialogs,
// libwayland and xkbcommon for a compositor) are not linked into a run that
// never calls them.
//
// A library is looked for beside the program, in the program's private
// folder, where the libraries are built and installed alike. Every such
// library exports one function that opens its backend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

#define QUIRLO_BACKEND_STRINGIFY2(name) #name
#define QUIRLO_BACKEND_STRINGIFY(name) QUIRLO_BACKEND_STRINGIFY2(name)

// What every backend library exports: its backend opened at the scale
// (0: the desktop's own), owned by the caller; null with the reason in *error.
using BackendModuleEntry = backend::Backend* (*)(int scale, std::string* error);

namespace backend {

// Where the library `name` is looked for, for a program in `programDir`.
std::string BackendModulePath(const std::string& programDir, const std::string& name);

// Loads the library `name` (once, for the life of the program: a backend's
// code must stay while any object of it lives) and opens the backend through
// its function `entry`. Null, with the reason, which names the library as
// `what`, when the library cannot be found or loaded, or the backend cannot
// open.
std::unique_ptr<Backend> OpenBackendModule(const std::string& name, const char* entry, const std::string& what,
                                           std::optional<int> scale, std::string* error);

}  // namespace backend
