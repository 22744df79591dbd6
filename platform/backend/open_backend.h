// Opening the one backend of a run, chosen by the platform options from a
// table (open_backend.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/options.h"

namespace backend {

// The backend the options ask for. Null when it cannot be opened, with a
// message and the exit status the program ends with.
std::unique_ptr<Backend> OpenBackend(const PlatformOptions& options, std::string* error, int* exitStatus);

}  // namespace backend
