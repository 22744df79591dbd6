// PNG files of every colour type and depth decoded with libpng into 8-bit
// RGBA rows: palettes, grey levels and transparent colours expanded, 16-bit
// samples scaled with rounding.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; rows top-down
};

// False when libpng finds the file damaged or cut short, or when the picture
// has more than `pixelLimit` pixels (checked before anything is decoded).
bool DecodePng(const std::vector<std::uint8_t>& bytes, std::uint64_t pixelLimit, RgbaPicture& picture);
