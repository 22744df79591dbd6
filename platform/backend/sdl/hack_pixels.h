// The pixels of an X window's visual: how the backend's 0x00RRGGBB pixels
// become the bytes of an X image of the window's depth.
#pragma once

#include <cstdint>

namespace backend::sdl {

struct PixelLayout {
    int bitsPerPixel = 32;   // 16, 24 or 32
    bool bMsbFirst = false;  // the image's byte order
    std::uint32_t redMask = 0xFF0000;
    std::uint32_t greenMask = 0x00FF00;
    std::uint32_t blueMask = 0x0000FF;
};

// Whether ConvertRow can write the layout: a true-colour visual whose
// masks are set, apart and contiguous, and one of the three pixel widths.
bool IsSupportedLayout(const PixelLayout& layout);

// Writes `count` pixels of `in` to `out`, bitsPerPixel / 8 bytes each.
void ConvertRow(const std::uint32_t* in, int count, const PixelLayout& layout, std::uint8_t* out);

}  // namespace backend::sdl
