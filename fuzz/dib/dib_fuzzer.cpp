// Fuzzes the DIB reader and the drawing of what it accepts: the input is
// written as a file, measured and loaded, and a loaded picture is drawn onto
// a small surface the way the saver draws it, at its measured size, and
// stretched. Nothing may be left allocated afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dib/dib_draw.h"
#include "dib/dib_file.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"

namespace {

const std::string& InputPath()
{
    static const std::string path = "/tmp/quirlo-dib-fuzz-" + std::to_string(::getpid()) + ".bmp";
    return path;
}

bool WriteInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteInput(data, size)) return 0;
    const DWORD blocks = GlobalBlockCount();
    const std::size_t objects = GdiObjectCount();

    SIZE measured{0, 0};
    GetDibFileSize(InputPath().c_str(), &measured);
    Surface surface(64, 48);
    HDC dc = CreateSurfaceDC(surface, POINT{3, -2}, RECT{1, 1, 60, 40});
    PackedDib dib = LoadAndDrawDib(dc, InputPath().c_str(), 5, 7, measured.cx, measured.cy);
    if (dib) {
        DrawPackedDib(dc, dib, -10, 20, 37, 19);
        DrawPackedDib(dc, dib, 0, 0, measured.cx, measured.cy);
        FreeDib(dib);
    }
    DeleteSurfaceDC(dc);

    if (GlobalBlockCount() != blocks || GdiObjectCount() != objects) std::abort();  // a leak
    return 0;
}
