// Feeds arbitrary bytes to the GIF size query and loader as a file. A canvas
// that comes back must have the size and header the reader promises, agree
// with the size query, be unlocked, and be the only block left allocated.
#include <cstdint>
#include <cstdlib>

#include "formats/gif_reader.h"
#include "fuzz/memory_file.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

fuzz_support::MemoryFile& Input()
{
    static fuzz_support::MemoryFile file("quirlo-gif-fuzz");
    return file;
}

void CheckCanvas(HGLOBAL canvas, BOOL sized, const SIZE& size)
{
    if (GlobalLockCount(canvas) != 0) std::abort();
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(canvas));
    if (!header) std::abort();
    const DWORD bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8) std::abort();
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header->biWidth), bits);
    if (header->biSize != 40 || header->biClrUsed != (1u << bits) || header->biClrImportant > header->biClrUsed ||
        header->biSizeImage != stride * static_cast<std::uint64_t>(header->biHeight) ||
        GlobalSize(canvas) != header->biSizeImage + 1064u) {
        std::abort();
    }
    if (!sized || static_cast<WORD>(size.cx) != header->biWidth || static_cast<WORD>(size.cy) != header->biHeight) {
        std::abort();
    }
    GlobalUnlock(canvas);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Write(data, size);
    const DWORD before = GlobalBlockCount();
    SIZE measured{};
    const BOOL sized = GetGifFileSize(Input().Path().c_str(), &measured);
    HGLOBAL canvas = LoadGifFile(Input().Path().c_str());
    if (canvas) {
        CheckCanvas(canvas, sized, measured);
        GlobalFree(canvas);
    }
    if (GlobalBlockCount() != before) std::abort();
    return 0;
}
