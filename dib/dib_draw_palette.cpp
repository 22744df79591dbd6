// The logical palette of a packed DIB, from its color table.
#include <cstring>

#include "dib/dib_draw.h"
#include "dib/dib_header.h"
#include "dib/dib_lock.h"
#include "platform/bitmap.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr WORD kPaletteVersion = 0x300;
// The table is read at these fixed offsets, the size of a genuine header of
// each form, whatever the size field says.
constexpr DWORD kWindowsTableOffset = 40;
constexpr DWORD kCoreTableOffset = 12;
constexpr DWORD kLogPaletteHeader = 4;  // palVersion, palNumEntries

PALETTEENTRY EntryAt(const BYTE* dib, bool windows, WORD index)
{
    PALETTEENTRY entry{};
    if (windows) {
        RGBQUAD quad;
        std::memcpy(&quad, dib + kWindowsTableOffset + 4u * index, sizeof quad);
        entry = PALETTEENTRY{quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0};
    } else {
        RGBTRIPLE triple;
        std::memcpy(&triple, dib + kCoreTableOffset + 3u * index, sizeof triple);
        entry = PALETTEENTRY{triple.rgbtRed, triple.rgbtGreen, triple.rgbtBlue, 0};
    }
    return entry;
}

}  // namespace

BOOL BuildDibPalette(PackedDib dib, CPalette* palette)
{
    if (!dib || !palette) return FALSE;
    CDibLock lock(dib);
    const BYTE* bytes = lock.Bytes();
    if (!bytes) return FALSE;
    const WORD colors = GetDibColorCount(bytes);
    if (colors == 0) return FALSE;
    const bool windows = IsWindowsDibHeader(bytes) != FALSE;
    // A table longer than the block (a biClrUsed no table backs) gives no palette.
    if (!lock.Holds(windows ? kWindowsTableOffset : kCoreTableOffset, DWORD{colors} * (windows ? 4u : 3u)))
        return FALSE;

    HGLOBAL logBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD{colors} + 2) * 4);
    if (!logBlock) return FALSE;
    BOOL built = FALSE;
    if (auto* logBytes = static_cast<BYTE*>(GlobalLock(logBlock))) {
        auto* logPalette = reinterpret_cast<LOGPALETTE*>(logBytes);
        logPalette->palVersion = kPaletteVersion;
        logPalette->palNumEntries = colors;
        for (WORD i = 0; i < colors; ++i) {
            const PALETTEENTRY entry = EntryAt(bytes, windows, i);
            std::memcpy(logBytes + kLogPaletteHeader + 4u * i, &entry, sizeof entry);
        }
        HPALETTE created = CreatePalette(logPalette);
        built = palette->Attach(created);
        if (!built && created) DeleteObject(created);  // the palette object held one already
        GlobalUnlock(logBlock);
    }
    GlobalFree(logBlock);
    return built;
}
