// Fuzzes the whole picture path the saver and the converter share: the
// input is measured and read by content (the DIB reader, GIF, Photo CD, PCX,
// then the libraries), at every Photo CD resolution, and a picture that comes
// out is checked to be a whole packed DIB and drawn the way the saver draws
// it. Nothing may be left allocated afterwards.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dib/dib_draw.h"
#include "dib/dib_file.h"
#include "formats/jpeg_library.h"
#include "formats/picture_path.h"
#include "fuzz/memory_file.h"
#include "platform/bitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "platform/png_library.h"

namespace {

// A packed DIB as every producer must make it: the 40-byte header, a depth
// the drawing takes, and the table and rows it claims inside the block.
void CheckWholeDib(PackedDib dib)
{
    BITMAPINFOHEADER header{};
    const DWORD size = GlobalSize(dib);
    const void* block = GlobalLock(dib);
    if (!block || size < sizeof header) std::abort();
    std::memcpy(&header, block, sizeof header);
    GlobalUnlock(dib);
    const WORD bits = header.biBitCount;
    if (header.biSize != sizeof header || header.biWidth < 0 || header.biHeight < 0) std::abort();
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24) std::abort();
    const std::uint64_t colors = header.biClrUsed ? header.biClrUsed : bits == 24 ? 0 : 1u << bits;
    const std::uint64_t needed =
        sizeof header + 4 * colors +
        DibRowStride(static_cast<std::uint64_t>(header.biWidth), bits) * static_cast<std::uint64_t>(header.biHeight);
    if (needed > size) std::abort();
}

void ReadAndDraw(const char* path, int resolution)
{
    SIZE measured{0, 0};
    GetPictureFileSize(path, &measured, resolution);
    const PictureRead read = ReadPictureFile(path, resolution);
    if (!read.dib) return;
    CheckWholeDib(read.dib);
    Surface surface(64, 48);
    HDC dc = CreateSurfaceDC(surface, POINT{3, -2}, RECT{1, 1, 60, 40});
    DrawPackedDib(dc, read.dib, 5, 7, measured.cx, measured.cy);
    DrawPackedDib(dc, read.dib, -10, 20, 37, 19);
    DeleteSurfaceDC(dc);
    FreeDib(read.dib);
}

}  // namespace

// The decoder libraries the program loads when a picture first needs them
// are loaded before the first input: the loader's own lasting allocations
// would otherwise fall in one input's run and be taken for its leak, and the
// leak check that follows has crashed the sanitizer's tracer.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::Png();
    Jpeg();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz_support::MemoryFile file("quirlo-picture-fuzz");
    file.Write(data, size);
    const DWORD blocks = GlobalBlockCount();
    const std::size_t objects = GdiObjectCount();
    for (int resolution = 0; resolution < 3; ++resolution) {
        ReadAndDraw(file.Path().c_str(), resolution);
        // Only a Photo CD has more than one picture in it.
        if (size < 2055 || std::memcmp(data + 2048, "PCD_IPI", 7) != 0) break;
    }
    if (GlobalBlockCount() != blocks || GdiObjectCount() != objects) std::abort();  // a leak
    return 0;
}
