// Logical palettes. The surfaces hold 32-bit true color, so a palette only
// carries its entries: selecting it records it in the context, realizing it
// maps nothing, and DIBs are drawn with their own color tables.
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palVersion != kPaletteVersion || palette->palNumEntries == 0) return nullptr;
    auto object = std::make_unique<PaletteObject>();
    object->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddGdiObject(std::move(object));
}

// A null palette stands for the context's default palette, which is what a
// fresh context has selected; selecting it back restores that state.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL /*forceBackground*/)
{
    DeviceContext* context = LookUpDC(dc);
    if (!context) return nullptr;
    if (palette && !FindGdiObjectAs<PaletteObject>(palette, GdiKind::Palette)) return nullptr;
    HPALETTE previous = context->palette;
    context->palette = palette;
    return previous;
}

UINT RealizePalette(HDC /*dc*/)
{
    return 0;
}
