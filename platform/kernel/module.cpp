// The module's own file name.
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

namespace {

// Copies as much as fits, always terminated; returns the characters copied.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT bufferSize)
{
    if (!buffer || bufferSize == 0) return 0;
    std::size_t count = text.size() < bufferSize - 1u ? text.size() : bufferSize - 1u;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<UINT>(count);
}

}  // namespace

int GetModuleFileName(HINSTANCE /*instance*/, LPSTR buffer, int bufferSize)
{
    if (bufferSize <= 0) return 0;
    return CopyOut(kernel::ModulePath(), buffer, static_cast<UINT>(bufferSize > 0xFFFF ? 0xFFFF : bufferSize));
}
