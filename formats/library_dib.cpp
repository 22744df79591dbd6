// The library's pictures as packed DIBs: an 8-bit picture with a palette
// keeps its indices, any other becomes 24 bits; what is transparent is laid
// onto black, as the saver's black screen would show it.
#include "formats/library_dib.h"

#include <cstring>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr LONG kPelsPerMeter = 2953;  // about 75 per inch, like the other readers

// A colour laid onto black with its opacity.
BYTE OntoBlack(BYTE value, BYTE alpha)
{
    return static_cast<BYTE>((value * alpha + 127) / 255);
}

// A new zero-filled packed DIB with its header written; null when it cannot
// be had.
HGLOBAL NewDib(int width, int height, WORD bitCount, BYTE*& block, DWORD& stride)
{
    const DWORD colors = bitCount == 8 ? 256 : 0;
    stride = static_cast<DWORD>(DibRowStride(static_cast<std::uint64_t>(width), bitCount));
    const std::uint64_t bytes =
        sizeof(BITMAPINFOHEADER) + 4ull * colors + static_cast<std::uint64_t>(stride) * static_cast<DWORD>(height);
    if (bytes > kGlobalBlockLimit) return nullptr;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    block = dib ? static_cast<BYTE*>(GlobalLock(dib)) : nullptr;
    if (!block) {
        if (dib) GlobalFree(dib);
        return nullptr;
    }
    const BITMAPINFOHEADER header = MakeDibHeader(width, height, bitCount, colors, kPelsPerMeter);
    std::memcpy(block, &header, sizeof header);
    return dib;
}

// An 8-bit surface with a palette: the same indices, the palette laid onto
// black, the colour key's entry black.
HGLOBAL PalettedDib(const ImageLibrary& library, SDL_Surface* surface)
{
    BYTE* block = nullptr;
    DWORD stride = 0;
    HGLOBAL dib = NewDib(surface->w, surface->h, 8, block, stride);
    if (!dib) return nullptr;
    const SDL_Palette* palette = surface->format->palette;
    Uint32 key = 0;
    const bool keyed = library.GetColorKey(surface, &key) == 0;
    auto* table = reinterpret_cast<RGBQUAD*>(block + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < palette->ncolors && i < 256; ++i) {
        const SDL_Color& c = palette->colors[i];
        const BYTE alpha = keyed && key == static_cast<Uint32>(i) ? 0 : c.a;
        table[i] = {OntoBlack(c.b, alpha), OntoBlack(c.g, alpha), OntoBlack(c.r, alpha), 0};
    }
    BYTE* rows = block + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    const auto* pixels = static_cast<const BYTE*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(rows + static_cast<std::size_t>(surface->h - 1 - y) * stride,
                    pixels + static_cast<std::size_t>(y) * surface->pitch, static_cast<std::size_t>(surface->w));
    }
    GlobalUnlock(dib);
    return dib;
}

// A channel of `bits` bits widened to 8, rounded as a scale of 0 to 255.
BYTE Widen(Uint32 value, int bits)
{
    if (bits <= 0) return 0;
    if (bits >= 8) return static_cast<BYTE>(value >> (bits - 8));
    const Uint32 largest = (1u << bits) - 1;
    return static_cast<BYTE>((value * 255 + largest / 2) / largest);
}

int MaskBits(Uint32 mask)
{
    int bits = 0;
    for (; mask; mask &= mask - 1)
        ++bits;
    return bits;
}

// 8-bit RGBA pixels, rows top-down, from the library's picture in any
// format: 16-bit pixels widened here (the library's own widening comes out
// one short of full brightness), others converted by the library.
bool SurfaceToRgba(const ImageLibrary& library, SDL_Surface* surface, RgbaPicture& rgba)
{
    Uint32 key = 0;
    const bool keyed = library.GetColorKey(surface, &key) == 0;
    rgba.width = surface->w;
    rgba.height = surface->h;
    rgba.pixels.assign(static_cast<std::size_t>(surface->w) * surface->h * 4, 0);
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel == 2 && !f->palette) {
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const BYTE*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                const Uint32 pixel = row[2 * x] | row[2 * x + 1] << 8;
                BYTE* out = &rgba.pixels[(static_cast<std::size_t>(y) * surface->w + x) * 4];
                out[0] = Widen((pixel & f->Rmask) >> f->Rshift, MaskBits(f->Rmask));
                out[1] = Widen((pixel & f->Gmask) >> f->Gshift, MaskBits(f->Gmask));
                out[2] = Widen((pixel & f->Bmask) >> f->Bshift, MaskBits(f->Bmask));
                out[3] = f->Amask ? Widen((pixel & f->Amask) >> f->Ashift, MaskBits(f->Amask)) : 0xFF;
                if (keyed && pixel == key) out[3] = 0;
            }
        }
        return true;
    }
    Uint8 keyRed = 0, keyGreen = 0, keyBlue = 0;
    if (keyed) library.GetRGB(key, surface->format, &keyRed, &keyGreen, &keyBlue);
    SDL_Surface* argb = library.ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const BYTE*>(argb->pixels) +
                                                          static_cast<std::size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 pixel = row[x];
            BYTE* out = &rgba.pixels[(static_cast<std::size_t>(y) * argb->w + x) * 4];
            out[0] = pixel >> 16 & 0xFF;
            out[1] = pixel >> 8 & 0xFF;
            out[2] = pixel & 0xFF;
            out[3] = pixel >> 24 & 0xFF;
            if (keyed && out[0] == keyRed && out[1] == keyGreen && out[2] == keyBlue) out[3] = 0;
        }
    }
    library.FreeSurface(argb);
    return true;
}

}  // namespace

// A 24-bit packed DIB of RGBA pixels, each laid onto black.
HGLOBAL RgbaToDib(const RgbaPicture& rgba)
{
    BYTE* block = nullptr;
    DWORD stride = 0;
    HGLOBAL dib = NewDib(rgba.width, rgba.height, 24, block, stride);
    if (!dib) return nullptr;
    BYTE* rows = block + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < rgba.height; ++y) {
        BYTE* target = rows + static_cast<std::size_t>(rgba.height - 1 - y) * stride;
        for (int x = 0; x < rgba.width; ++x) {
            const BYTE* in = &rgba.pixels[(static_cast<std::size_t>(y) * rgba.width + x) * 4];
            target[3 * x] = OntoBlack(in[2], in[3]);
            target[3 * x + 1] = OntoBlack(in[1], in[3]);
            target[3 * x + 2] = OntoBlack(in[0], in[3]);
        }
    }
    GlobalUnlock(dib);
    return dib;
}

HGLOBAL SurfaceToDib(const ImageLibrary& library, SDL_Surface* surface)
{
    if (surface->w <= 0 || surface->h <= 0) return nullptr;
    if (surface->format->palette && surface->format->BitsPerPixel == 8) return PalettedDib(library, surface);
    RgbaPicture rgba;
    return SurfaceToRgba(library, surface, rgba) ? RgbaToDib(rgba) : nullptr;
}
