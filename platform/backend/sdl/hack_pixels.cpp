// Converting rows of pixels to a window's visual.
#include "platform/backend/sdl/hack_pixels.h"

#include <bit>
#include <cstring>

namespace backend::sdl {

namespace {

// Adding 1 to an unbroken run of ones carries past it and leaves no common bit: 0xF800 shifts down
// to 0x1F, and 0x1F & 0x20 is 0. A mask with a hole, such as 0x5, gives 0x5 & 0x6 = 0x4 and is
// refused.
bool IsContiguous(std::uint32_t mask)
{
    // A zero mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
    if (mask == 0) return false;
    std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// An 8-bit channel scaled to the mask's width and put in its place.
std::uint32_t Place(std::uint32_t channel, std::uint32_t mask)
{
    int shift = std::countr_zero(mask);
    std::uint32_t top = mask >> shift;  // the largest value of the field
    // Adding 127 before the division rounds to the nearest step. With a five-bit field, 128
    // becomes (3968 + 127) / 255 = 16, and 255 becomes exactly 31.
    return ((channel * top + 127) / 255) << shift;
}

bool IsNative32(const PixelLayout& layout)
{
    return layout.bitsPerPixel == 32 && !layout.bMsbFirst && std::endian::native == std::endian::little &&
           layout.redMask == 0xFF0000 && layout.greenMask == 0x00FF00 && layout.blueMask == 0x0000FF;
}

}  // namespace

bool IsSupportedLayout(const PixelLayout& layout)
{
    bool width = layout.bitsPerPixel == 16 || layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32;
    bool apart = (layout.redMask & layout.greenMask) == 0 && (layout.redMask & layout.blueMask) == 0 &&
                 (layout.greenMask & layout.blueMask) == 0;
    // The shift is done in 64 bits because a width of 32 would overflow a 32-bit one.
    std::uint64_t limit = std::uint64_t{1} << layout.bitsPerPixel;
    bool fits = (layout.redMask | layout.greenMask | layout.blueMask) < limit;
    return width && apart && fits && IsContiguous(layout.redMask) && IsContiguous(layout.greenMask) &&
           IsContiguous(layout.blueMask);
}

void ConvertRow(const std::uint32_t* in, int count, const PixelLayout& layout, std::uint8_t* out)
{
    if (count <= 0) return;
    if (IsNative32(layout)) {
        std::memcpy(out, in, static_cast<std::size_t>(count) * 4);
        return;
    }
    const int bytes = layout.bitsPerPixel / 8;
    for (int i = 0; i < count; ++i) {
        std::uint32_t rgb = in[i];
        std::uint32_t pixel = Place((rgb >> 16) & 0xFF, layout.redMask) | Place((rgb >> 8) & 0xFF, layout.greenMask) |
                              Place(rgb & 0xFF, layout.blueMask);
        for (int b = 0; b < bytes; ++b) {
            // A 16-bit pixel 0xF800 is written as F8 00 when the most significant byte comes
            // first, else as 00 F8.
            int shift = layout.bMsbFirst ? 8 * (bytes - 1 - b) : 8 * b;
            *out++ = static_cast<std::uint8_t>(pixel >> shift);
        }
    }
}

}  // namespace backend::sdl
