// PNG files of every colour type and depth decoded with libpng into 8-bit
// RGBA rows: palettes, grey levels and transparent colours expanded, 16-bit
// samples scaled with rounding.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha; rows top-down
};

// NoLibrary: libpng cannot be loaded.
enum class PngResult { Decoded, EndsEarly, Damaged, TooLarge, NoLibrary };

// Decodes the file; the picture is left empty unless the result is Decoded.
// A picture of more than `pixelLimit` pixels is refused before anything is
// decoded.
PngResult DecodePng(std::span<const std::uint8_t> bytes, std::uint64_t pixelLimit, RgbaPicture& picture);
