// Image pack files built for the Photo CD reader's tests, and the picture the
// reader should make of a file, worked out here pixel by pixel straight from
// the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace pcd_test {

using Bytes = std::vector<std::uint8_t>;

struct PcdLayout {
    int rowLength;  // luma samples per stored row
    int storedRows;
    long dataOffset;
};
PcdLayout LayoutOf(int resolution);

constexpr long kSignatureOffset = 2048;
constexpr long kOrientationOffset = 194635;

// One stored image: luma rows of rowLength samples, and per row pair a first
// and a second chroma row of rowLength / 2 samples.
struct StoredImage {
    int resolution = 0;
    Bytes luma;     // storedRows x rowLength
    Bytes chroma1;  // storedRows / 2 x rowLength / 2
    Bytes chroma2;

    static StoredImage Uniform(int resolution, std::uint8_t y, std::uint8_t u, std::uint8_t v);
    static StoredImage Noise(int resolution, std::uint32_t seed);
};

// A file holding the signature (unless `signature` is false), the orientation
// byte and the image's data at its resolution's offset; other bytes are zero.
Bytes MakePcdFile(const StoredImage& image, std::uint8_t orientation, bool signature = true);

struct RgbPicture {
    int width = 0;
    int height = 0;
    Bytes rgb;  // red, green, blue; top row first

    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The picture a file's image at `resolution` shows.
RgbPicture ExpectedPcdPicture(const Bytes& file, int resolution);

// The same conversion for a single sample, red, green, blue.
void ExpectedPcdColor(int y, int u, int v, std::uint8_t rgb[3]);

// Copies a 24-bit block into a picture (top row first), checks that it came
// back unlocked and sized as its header says, and frees it.
RgbPicture TakePcdDib(HGLOBAL block, BITMAPINFOHEADER& header);

}  // namespace pcd_test
