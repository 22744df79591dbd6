// The libraries are opened with their symbols kept to themselves and every
// function bound at once, so a library of another version fails here, with
// no font, instead of in the middle of a glyph.
#include "platform/gdi/font_libraries.h"

#include <dlfcn.h>

namespace gdi {
namespace {

constexpr char kFreeTypeFile[] = "libfreetype.so.6";
constexpr char kFontconfigFile[] = "libfontconfig.so.1";

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

template <typename Calls>
const Calls* Load(const char* file, bool (*findAll)(void*, Calls&))
{
    static Calls calls;
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    if (findAll(library, calls)) return &calls;
    dlclose(library);
    return nullptr;
}

#define QUIRLO_FIND_CALL(name) &&Find(library, #name, calls.name)

bool FindFreeType(void* library, FreeTypeCalls& calls)
{
    return true QUIRLO_FREETYPE_CALLS(QUIRLO_FIND_CALL);
}

bool FindFontconfig(void* library, FontconfigCalls& calls)
{
    return true QUIRLO_FONTCONFIG_CALLS(QUIRLO_FIND_CALL);
}

#undef QUIRLO_FIND_CALL

}  // namespace

const FreeTypeCalls* FreeType()
{
    static const FreeTypeCalls* const calls = Load<FreeTypeCalls>(kFreeTypeFile, FindFreeType);
    return calls;
}

const FontconfigCalls* Fontconfig()
{
    static const FontconfigCalls* const calls = Load<FontconfigCalls>(kFontconfigFile, FindFontconfig);
    return calls;
}

}  // namespace gdi
