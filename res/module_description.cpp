// The module description, which names the program as a screen saver and
// gives the name shown for it. It lives in its own section of the executable
// so that a tool can read it without running the program (objcopy
// --dump-section quirlo_description=FILE, or strings). The linker is told to
// keep it in every program that links the resources, whether or not the
// program reads it.
#include "res/program_resources.h"

// extern "C" on the definition itself gives the constant an unmangled,
// external name the linker can be asked for.
extern "C" __attribute__((used, retain, section("quirlo_description"))) const char quirlo_module_description[] =
    "SCRNSAVE : Quirlo de Luxe";

LPCSTR GetModuleDescription()
{
    return quirlo_module_description;
}
