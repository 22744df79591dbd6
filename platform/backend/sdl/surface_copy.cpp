#include "platform/backend/sdl/surface_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace backend::sdl {

namespace {

// The part of a damaged rectangle that lies on both surfaces; empty (w or h
// 0) when nothing does.
SDL_Rect ClipToSurfaces(const RECT& rect, const SDL_Surface* source, const SDL_Surface* target)
{
    int left = std::max<int>(rect.left, 0);
    int top = std::max<int>(rect.top, 0);
    int right = std::min({static_cast<int>(rect.right), source->w, target->w});
    int bottom = std::min({static_cast<int>(rect.bottom), source->h, target->h});
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

template <typename Pixel>
Pixel* TargetRow(SDL_Surface* surface, int y, int x)
{
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<Pixel*>(row) + x;
}

const std::uint32_t* SourceRow(const SDL_Surface* surface, int y, int x)
{
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row) + x;
}

// The displays met in practice hold 32-bit RGB (depth 24) or RGB565 (depth
// 16). For those the rows are copied or packed here in plain loops that the
// compiler vectorises; SDL's general blitter takes several times as long for
// the same pixels. False for any other format, which SDL then converts.
bool CopyRows(const SDL_Surface* source, SDL_Surface* target, const SDL_Rect& rect)
{
    if (source->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target)) return false;
    const Uint32 format = target->format->format;
    const auto count = static_cast<std::size_t>(rect.w);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const std::uint32_t* from = SourceRow(source, y, rect.x);
        if (format == SDL_PIXELFORMAT_RGB888) {
            std::memcpy(TargetRow<std::uint32_t>(target, y, rect.x), from, count * sizeof *from);
        } else if (format == SDL_PIXELFORMAT_ARGB8888) {
            std::uint32_t* to = TargetRow<std::uint32_t>(target, y, rect.x);
            for (std::size_t i = 0; i < count; ++i)
                to[i] = from[i] | 0xFF000000u;  // opaque
        } else if (format == SDL_PIXELFORMAT_RGB565) {
            // The top five, six and five bits of red, green and blue, as SDL packs them.
            std::uint16_t* to = TargetRow<std::uint16_t>(target, y, rect.x);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t p = from[i];
                to[i] = static_cast<std::uint16_t>(((p >> 8) & 0xF800u) | ((p >> 5) & 0x07E0u) | ((p >> 3) & 0x001Fu));
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

SDL_Surface* WrapPixels(const PixelBuffer& pixels)
{
    if (!pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    // SDL's surface type has no read-only form; this one is only ever a
    // blit source, so the buffer is never written through it.
    void* bytes = const_cast<std::uint32_t*>(pixels.pixels);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes, pixels.width, pixels.height, 32, pixels.width * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    if (surface) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return surface;
}

SDL_Surface* WrapPixelPart(const PixelBuffer& pixels, const SDL_Rect& part)
{
    if (!pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    const int left = std::max(part.x, 0), top = std::max(part.y, 0);
    const int right = std::min(part.x + part.w, pixels.width), bottom = std::min(part.y + part.h, pixels.height);
    if (right <= left || bottom <= top) return nullptr;
    // Read only, as in WrapPixels.
    auto* first = const_cast<std::uint32_t*>(pixels.pixels + static_cast<std::ptrdiff_t>(top) * pixels.width + left);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(first, right - left, bottom - top, 32, pixels.width * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    if (surface) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return surface;
}

std::vector<SDL_Rect> CopyDamage(SDL_Surface* source, SDL_Surface* target, std::span<const RECT> damage)
{
    std::vector<SDL_Rect> shown;
    shown.reserve(damage.size());
    for (const RECT& rect : damage) {
        SDL_Rect clipped = ClipToSurfaces(rect, source, target);
        if (clipped.w == 0 || clipped.h == 0) continue;
        if (CopyRows(source, target, clipped)) {
            shown.push_back(clipped);
            continue;
        }
        SDL_Rect to = clipped;  // SDL_BlitSurface may change its destination
        if (SDL_BlitSurface(source, &clipped, target, &to) == 0) shown.push_back(clipped);
    }
    return shown;
}

std::vector<SDL_Rect> CopyAll(SDL_Surface* source, SDL_Surface* target)
{
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (!source) return {SDL_Rect{0, 0, target->w, target->h}};
    SDL_Rect whole{0, 0, source->w, source->h};
    SDL_Rect to = whole;
    SDL_BlitSurface(source, &whole, target, &to);
    return {SDL_Rect{0, 0, target->w, target->h}};
}

}  // namespace backend::sdl
