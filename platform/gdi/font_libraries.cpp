// FreeType and fontconfig, found when first asked for (library_calls.h).
#include "platform/gdi/font_libraries.h"

namespace gdi {
namespace {

constexpr char kFreeTypeFile[] = "libfreetype.so.6";
constexpr char kFontconfigFile[] = "libfontconfig.so.1";

bool FindFreeType(void* library, FreeTypeCalls& calls)
{
    return true QUIRLO_FREETYPE_CALLS(QUIRLO_FIND_CALL);
}

bool FindFontconfig(void* library, FontconfigCalls& calls)
{
    return true QUIRLO_FONTCONFIG_CALLS(QUIRLO_FIND_CALL);
}

}  // namespace

const FreeTypeCalls* FreeType()
{
    static const FreeTypeCalls* const calls = platform::LoadCalls<FreeTypeCalls>(kFreeTypeFile, FindFreeType);
    return calls;
}

const FontconfigCalls* Fontconfig()
{
    static const FontconfigCalls* const calls = platform::LoadCalls<FontconfigCalls>(kFontconfigFile, FindFontconfig);
    return calls;
}

}  // namespace gdi
