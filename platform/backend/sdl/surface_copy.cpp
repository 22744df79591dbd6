#include "platform/backend/sdl/surface_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace backend::sdl {

namespace {

// The part of a damaged rectangle (source pixels) that lies on both
// surfaces, the target showing each source pixel as scale x scale; empty
// (w or h 0) when nothing does.
SDL_Rect ClipToSurfaces(const RECT& rect, const SDL_Surface* source, const SDL_Surface* target, int scale)
{
    int left = std::max<int>(rect.left, 0);
    int top = std::max<int>(rect.top, 0);
    int right = std::min({static_cast<int>(rect.right), source->w, (target->w + scale - 1) / scale});
    int bottom = std::min({static_cast<int>(rect.bottom), source->h, (target->h + scale - 1) / scale});
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The target pixels that show the source rectangle, within the target.
SDL_Rect Magnified(const SDL_Rect& rect, const SDL_Surface* target, int scale)
{
    const int left = rect.x * scale, top = rect.y * scale;
    return SDL_Rect{left, top, std::min(rect.w * scale, target->w - left), std::min(rect.h * scale, target->h - top)};
}

// Each pixel of `from` written `scale` times side by side, `count` target
// pixels in all.
template <typename Pixel, typename Convert>
void WidenRow(const std::uint32_t* from, int scale, std::size_t count, Pixel* to, Convert convert)
{
    if (scale == 1) {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = convert(from[i]);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        to[i] = convert(from[i / static_cast<std::size_t>(scale)]);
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
// `shown` is the rectangle's target pixels (Magnified).
bool CopyRows(const SDL_Surface* source, SDL_Surface* target, const SDL_Rect& rect, const SDL_Rect& shown, int scale)
{
    if (source->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(target)) return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB565)
        return false;
    const auto count = static_cast<std::size_t>(shown.w);
    const std::size_t rowBytes = count * static_cast<std::size_t>(target->format->BytesPerPixel);
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        if (y > shown.y && y % scale != 0) {
            // A row that repeats the one above it.
            std::memcpy(TargetRow<std::uint8_t>(target, y, shown.x * target->format->BytesPerPixel),
                        TargetRow<std::uint8_t>(target, y - 1, shown.x * target->format->BytesPerPixel), rowBytes);
            continue;
        }
        const std::uint32_t* from = SourceRow(source, y / scale, rect.x);
        if (format == SDL_PIXELFORMAT_RGB888 && scale == 1) {
            std::memcpy(TargetRow<std::uint32_t>(target, y, shown.x), from, count * sizeof *from);
        } else if (format == SDL_PIXELFORMAT_RGB888) {
            WidenRow(from, scale, count, TargetRow<std::uint32_t>(target, y, shown.x), [](std::uint32_t p) { return p; });
        } else if (format == SDL_PIXELFORMAT_ARGB8888) {
            WidenRow(from, scale, count, TargetRow<std::uint32_t>(target, y, shown.x),
                     [](std::uint32_t p) { return p | 0xFF000000u; });  // opaque
        } else {
            // The top five, six and five bits of red, green and blue, as SDL packs them.
            WidenRow(from, scale, count, TargetRow<std::uint16_t>(target, y, shown.x), [](std::uint32_t p) {
                return static_cast<std::uint16_t>(((p >> 8) & 0xF800u) | ((p >> 5) & 0x07E0u) | ((p >> 3) & 0x001Fu));
            });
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

std::vector<SDL_Rect> CopyDamage(SDL_Surface* source, SDL_Surface* target, std::span<const RECT> damage, int scale)
{
    std::vector<SDL_Rect> shown;
    shown.reserve(damage.size());
    for (const RECT& rect : damage) {
        SDL_Rect clipped = ClipToSurfaces(rect, source, target, scale);
        if (clipped.w == 0 || clipped.h == 0) continue;
        const SDL_Rect magnified = Magnified(clipped, target, scale);
        if (CopyRows(source, target, clipped, magnified, scale)) {
            shown.push_back(magnified);
            continue;
        }
        // SDL's blits change their destination; its stretch is nearest neighbour.
        SDL_Rect to = scale == 1 ? clipped : SDL_Rect{clipped.x * scale, clipped.y * scale, clipped.w * scale,
                                                      clipped.h * scale};
        const int failed = scale == 1 ? SDL_BlitSurface(source, &clipped, target, &to)
                                      : SDL_BlitScaled(source, &clipped, target, &to);
        if (failed == 0) shown.push_back(magnified);
    }
    return shown;
}

std::vector<SDL_Rect> CopyAll(SDL_Surface* source, SDL_Surface* target, int scale)
{
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (!source) return {SDL_Rect{0, 0, target->w, target->h}};
    const RECT whole{0, 0, static_cast<std::int16_t>(std::min(source->w, 32767)),
                     static_cast<std::int16_t>(std::min(source->h, 32767))};
    CopyDamage(source, target, std::span<const RECT>(&whole, 1), scale);
    return {SDL_Rect{0, 0, target->w, target->h}};
}

}  // namespace backend::sdl
