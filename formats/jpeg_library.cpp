// libjpeg-turbo, found when first asked for (library_calls.h).
#include "formats/jpeg_library.h"

namespace {

constexpr char kJpegFile[] = "libjpeg.so.62";

bool FindJpeg(void* library, JpegCalls& calls)
{
    return true QUIRLO_JPEG_CALLS(QUIRLO_FIND_CALL);
}

}  // namespace

const JpegCalls* Jpeg()
{
    static const JpegCalls* const calls = platform::LoadCalls<JpegCalls>(kJpegFile, FindJpeg);
    return calls;
}
