// Running the application object on a backend a caller opened itself, as
// the entry does after it took the options off the command line; for tests
// that drive the program in-process.
#pragma once

#include "platform/user/entry.h"
#include "platform/user/resource_types.h"
#include "platform/win16.h"

namespace backend {
class Backend;
}

// The program's arguments, as the platform would get them after its front
// options, are read into the launch and the command line the application
// object gets. Returns the exit status (2, with a line on stderr, for a bad
// window id).
int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, LPCSTR lpArguments);

// The same with the launch read already.
int AfxRunApplication(backend::Backend& backend, const ResourceTable& resources, const user::ProgramLaunch& launch);
