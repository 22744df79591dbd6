// The program's module: the tables the resource compiler wrote from
// quirlo.rc, which the entry hands to the platform, and the module
// description the executable carries.
#pragma once

#include "platform/user/resource_types.h"

const ResourceTable& ProgramResources();

// "SCRNSAVE : Quirlo de Luxe", readable without running the program.
LPCSTR GetModuleDescription();
