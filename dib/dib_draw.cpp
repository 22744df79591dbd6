// Drawing packed DIBs: the whole picture with its own palette, or a source
// rectangle into a destination rectangle, 1:1 or stretched.
#include "dib/dib_draw.h"

#include <memory>
#include <new>

#include "dib/dib_file.h"
#include "dib/dib_header.h"
#include "dib/dib_lock.h"
#include "platform/gdi/gdi.h"

namespace {

// Sizes are 16-bit values and wrap like the rectangle fields they come from.
std::int16_t Extent(std::int16_t low, std::int16_t high)
{
    return static_cast<std::int16_t>(high - low);
}

}  // namespace

int PaintDibRect(HDC dc, const RECT& dest, PackedDib dib, const RECT& src, CPalette* palette)
{
    if (!dib) return 0;
    CDibLock lock(dib);
    const BYTE* bytes = lock.Bytes();
    if (!bytes) return 0;
    const BYTE* bits = GetDibBitsPointer(bytes);

    // A palette object that holds no palette counts as none: selecting a null
    // palette would select the default one instead.
    HPALETTE selected = palette ? static_cast<HPALETTE>(*palette) : nullptr;
    HPALETTE replaced = selected ? SelectPalette(dc, selected, TRUE) : nullptr;
    SetStretchBltMode(dc, COLORONCOLOR);

    const std::int16_t destWidth = Extent(dest.left, dest.right);
    const std::int16_t destHeight = Extent(dest.top, dest.bottom);
    const std::int16_t srcWidth = Extent(src.left, src.right);
    const std::int16_t srcHeight = Extent(src.top, src.bottom);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes);
    int lines = 0;  // also when the header describes more than the block holds
    if (IsDibDrawable(lock)) {
        if (destWidth == srcWidth && destHeight == srcHeight) {
            // The picture's rows count from the bottom.
            const LONG pictureHeight = GetDibHeight(bytes);
            const auto srcY = static_cast<std::int16_t>(static_cast<std::int16_t>(pictureHeight) - src.bottom);
            lines = SetDIBitsToDevice(dc, dest.left, dest.top, destWidth, destHeight, src.left, srcY, 0,
                                      static_cast<UINT>(pictureHeight), bits, info, DIB_RGB_COLORS);
        } else {
            lines = StretchDIBits(dc, dest.left, dest.top, destWidth, destHeight, src.left, src.top, srcWidth,
                                  srcHeight, bits, info, DIB_RGB_COLORS, SRCCOPY);
        }
    }

    if (selected && replaced) SelectPalette(dc, replaced, TRUE);
    return lines;
}

void DrawPackedDib(HDC dc, PackedDib dib, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy)
{
    // One palette per call, made from the picture's table and deleted again.
    std::unique_ptr<CPalette> palette(new (std::nothrow) CPalette);
    if (palette && !BuildDibPalette(dib, palette.get())) palette.reset();  // e.g. every 24-bit picture

    std::int16_t width = 0;
    std::int16_t height = 0;
    {
        CDibLock lock(dib);
        if (const BYTE* bytes = lock.Bytes()) {
            width = static_cast<std::int16_t>(GetDibWidth(bytes));
            height = static_cast<std::int16_t>(GetDibHeight(bytes));
        }
    }
    const RECT source{0, 0, width, height};
    const RECT destination{x, y, static_cast<std::int16_t>(x + cx), static_cast<std::int16_t>(y + cy)};

    HPALETTE previous = nullptr;
    if (palette) {
        previous = SelectPalette(dc, *palette, FALSE);
        RealizePalette(dc);
    }
    PaintDibRect(dc, destination, dib, source, palette.get());
    if (palette) SelectPalette(dc, previous, TRUE);
}

PackedDib LoadAndDrawDib(HDC dc, LPCSTR path, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy)
{
    PackedDib dib = LoadDibFile(path);
    if (!dib) return nullptr;
    DrawPackedDib(dc, dib, x, y, cx, cy);
    return dib;
}
