// Feeds arbitrary bytes to the PCX size query and loader as a file. Every
// loaded block must be as large as its header says, and nothing may be left
// allocated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/pcx_reader.h"
#include "fuzz/memory_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

fuzz_support::MemoryFile& Input()
{
    static fuzz_support::MemoryFile file("quirlo-pcx-fuzz");
    return file;
}

void CheckBlock(HGLOBAL block)
{
    auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    if (!header) std::abort();
    DWORD needed = sizeof(BITMAPINFOHEADER) + header->biClrUsed * sizeof(RGBQUAD) + header->biSizeImage;
    if (GlobalSize(block) < needed || header->biClrUsed != (1u << header->biBitCount)) std::abort();
    GlobalUnlock(block);
    if (GlobalLockCount(block) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Write(data, size);
    DWORD before = GlobalBlockCount();
    SIZE measured{};
    GetPcxFileSize(Input().Path().c_str(), &measured);
    HGLOBAL block = LoadPcxFile(Input().Path().c_str());
    if (block) {
        CheckBlock(block);
        GlobalFree(block);
    }
    if (GlobalBlockCount() != before) std::abort();
    return 0;
}
