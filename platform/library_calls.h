// A library the program opens when it first needs it, instead of linking
// it: every start would otherwise map it and bind its symbols. It is opened
// with its symbols kept to itself, so that nothing else in the process binds
// to them by accident, and every function is found at once, so that a
// library of another version fails at the start, not in the middle of a
// picture or a glyph.
#pragma once

#include <dlfcn.h>

namespace platform {

template <typename Function>
bool FindCall(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The functions `findAll` finds in `file`, or null when the library or one
// of them is missing; loaded once for each record of functions.
template <typename Calls>
const Calls* LoadCalls(const char* file, bool (*findAll)(void*, Calls&))
{
    static Calls calls;
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    if (findAll(library, calls)) return &calls;
    dlclose(library);
    return nullptr;
}

}  // namespace platform

// A record's member for a function of the library, under its own name.
#define QUIRLO_CALL_MEMBER(name) decltype(&::name) name = nullptr;
// One term of a findAll's conjunction: `library` and `calls` are its parameters.
#define QUIRLO_FIND_CALL(name) &&::platform::FindCall(library, #name, calls.name)
