// A backend kept in a library of its own, loaded with dlopen only when the
// run needs it, so that the libraries under it (SDL for the dialogs,
// libwayland and xkbcommon for a compositor) are not linked into a run that
// never calls them.
//
// A library is looked for beside the program (the build tree) and then in
// the folder the libraries are installed in, relative to the program's own
// folder. Every such library exports one function that opens its backend.
#pragma once

#include <string>
#include <vector>

namespace backend {

// Where the library `name` is looked for, first to last, for a program in
// `programDir`.
std::vector<std::string> BackendModuleCandidates(const std::string& programDir, const std::string& name);

// The address of `entry` in the library `name`, loaded for the life of the
// program (a backend's code must stay while any object of it lives); null
// with the reason, which names the library as `what`, in *error.
void* LoadBackendModuleEntry(const std::string& name, const char* entry, const std::string& what,
                             std::string* error);

}  // namespace backend
