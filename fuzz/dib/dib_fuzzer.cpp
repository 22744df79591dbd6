// Fuzzes the DIB reader and the drawing of what it accepts: the input is
// written as a file, measured and loaded, and a loaded picture is drawn onto
// a small surface the way the saver draws it, at its measured size, and
// stretched. Nothing may be left allocated afterwards.
#include <cstdint>
#include <cstdlib>

#include "dib/dib_draw.h"
#include "dib/dib_file.h"
#include "fuzz/memory_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"

namespace {

fuzz_support::MemoryFile& Input()
{
    static fuzz_support::MemoryFile file("quirlo-dib-fuzz");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Write(data, size);
    const DWORD blocks = GlobalBlockCount();
    const std::size_t objects = GdiObjectCount();

    SIZE measured{0, 0};
    GetDibFileSize(Input().Path().c_str(), &measured);
    Surface surface(64, 48);
    HDC dc = CreateSurfaceDC(surface, POINT{3, -2}, RECT{1, 1, 60, 40});
    PackedDib dib = LoadAndDrawDib(dc, Input().Path().c_str(), 5, 7, measured.cx, measured.cy);
    if (dib) {
        DrawPackedDib(dc, dib, -10, 20, 37, 19);
        DrawPackedDib(dc, dib, 0, 0, measured.cx, measured.cy);
        FreeDib(dib);
    }
    DeleteSurfaceDC(dc);

    if (GlobalBlockCount() != blocks || GdiObjectCount() != objects) std::abort();  // a leak
    return 0;
}
