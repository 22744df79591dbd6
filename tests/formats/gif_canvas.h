// Test helpers around the GIF loader: load a file into a copy of its packed
// DIB and read pixels and colors out of it by picture coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "tests/formats/gif_encoder.h"

namespace gif_test {

struct Canvas {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;     // the 256 entries the canvas has room for
    std::vector<std::uint8_t> rows;  // bottom-up, as in the block
    std::uint32_t blockSize = 0;

    int width() const { return header.biWidth; }
    int height() const { return header.biHeight; }
    std::uint32_t stride() const;
    // The color index at column x of picture row y (row 0 at the top).
    int Pixel(int x, int y) const;
    Rgb Color(int x, int y) const;
    // Picture row y as color indices.
    std::vector<int> Row(int y) const;
};

// Writes `bytes` to a file in a fresh folder and loads it; nullopt when the
// loader returns 0. Checks that the loader leaves no block behind and returns
// the canvas unlocked.
std::optional<Canvas> LoadGifBytes(const Bytes& bytes);
std::optional<Canvas> LoadGifPath(const std::string& path);

}  // namespace gif_test
