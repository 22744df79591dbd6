// libpng, found when first asked for (library_calls.h).
#include "platform/png_library.h"

namespace platform {
namespace {

constexpr char kPngFile[] = "libpng16.so.16";

bool FindPng(void* library, PngCalls& calls)
{
    return true QUIRLO_PNG_CALLS(QUIRLO_FIND_CALL);
}

}  // namespace

const PngCalls* Png()
{
    static const PngCalls* const calls = LoadCalls<PngCalls>(kPngFile, FindPng);
    return calls;
}

}  // namespace platform
