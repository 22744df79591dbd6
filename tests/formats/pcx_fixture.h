// PCX files built byte by byte for the reader's tests, and a copy of a loaded
// packed DIB that the tests can look at after the block is freed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "tests/formats/pcx_runs.h"

namespace pcx_test {

using Bytes = std::vector<std::uint8_t>;

struct PcxFile {
    std::uint8_t bitsPerPixel = 1;
    std::uint8_t planes = 4;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t right = 7;
    std::uint16_t bottom = 0;
    std::uint16_t bytesPerLine = 1;
    std::array<std::uint8_t, 48> colorMap{};    // 16 triples red, green, blue
    Bytes data;                                 // encoded image data after the header
    std::optional<std::uint8_t> paletteMarker;  // when set: marker and `palette` end the file
    Bytes palette = Bytes(768);                 // 256 triples red, green, blue

    Bytes Serialize() const;
};

// Decoded lines of `lineLength` bytes each, joined, for a picture of `rows` rows.
Bytes PatternLines(int lineLength, int rows, std::uint8_t seed);

// The color index of pixel (x, y), y counted from the top, that a decoded line
// gives: for 8 bits byte x of the line; for 16 colors bit 7 - x % 8 of byte
// x / 8 of each plane k is bit k of the index.
int ExpectedPcxIndex(const Bytes& line, int x, int totalBits, int bytesPerLine);

// What a loaded block held.
struct DibCopy {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    Bytes pixels;
    std::uint32_t blockSize = 0;

    std::uint32_t Stride() const;
    // Color index of pixel (x, y), y counted from the top of the picture.
    int IndexAt(int x, int y) const;
    const std::uint8_t* TopRow(int y) const;
};

// Copies a block, checks it was handed back unlocked, and frees it.
DibCopy TakeDib(HGLOBAL block);

}  // namespace pcx_test
