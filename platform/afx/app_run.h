// Running the application object on a backend a caller opened itself, as
// the entry does after it took the options off the command line; for tests
// that drive the program in-process.
#pragma once

#include "platform/user/resource_types.h"
#include "platform/win16.h"

namespace backend {
class Backend;
}

// The command line must outlive the call. Returns the exit status.
int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, LPCSTR lpCmdLine);
