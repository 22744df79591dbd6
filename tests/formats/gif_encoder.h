// A small GIF writer for the reader's tests, fuzz seeds and benchmarks: an
// LZW compressor, a code packer that follows the decoder's code widths, and a
// builder for whole files whose every byte the test can choose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gif_test {

using Bytes = std::vector<std::uint8_t>;
using Codes = std::vector<std::uint16_t>;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A color for index i that differs from every other index's color.
Rgb TestColor(int index);
// Entries 0 .. count-1 of TestColor.
std::vector<Rgb> TestPalette(int count);

// LZW codes for `pixels` (each below 2^minCodeSize): a clear code first, a
// clear code whenever the table fills, and an end code last when asked.
Codes CompressGifPixels(int minCodeSize, const Bytes& pixels, bool endCode = true);

// Packs codes least significant bit first, each at the width a decoder is at
// when it reads that code.
Bytes PackGifCodes(int minCodeSize, const Codes& codes);

// Splits data into sub-blocks of at most `blockSize` bytes (1 to 255), ended
// by a zero-length block when `terminator` is set.
Bytes FrameSubBlocks(const Bytes& data, std::size_t blockSize = 255, bool terminator = true);

// Image rows in the order an interlaced image stores them.
Bytes InterlaceRows(const Bytes& pixels, int width, int height);

struct GifImageSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int localSizeField = -1;      // -1: no local table; else a table of 2^(N+1) TestColor entries...
    std::vector<Rgb> localTable;  // ...or these entries, when given
    int minCodeSize = 8;
    Bytes pixels;  // rows top-down, width x height values
};

class GifBuilder {
public:
    // The signature and logical screen; a global table of 2^(sizeField+1)
    // entries (TestPalette, or `table` when given) when `globalTable` is set.
    GifBuilder(int width, int height, int sizeField, bool globalTable, std::vector<Rgb> table = {},
               const std::string& version = "89a");

    // An image descriptor, its table and its pixels compressed.
    GifBuilder& Image(const GifImageSpec& image);
    // An image descriptor and its table, followed by the minimum code size
    // byte and `data` exactly as given (sub-blocks included).
    GifBuilder& ImageData(const GifImageSpec& image, const Bytes& data);
    GifBuilder& Extension(std::uint8_t label, const std::vector<Bytes>& blocks);
    GifBuilder& Raw(const Bytes& bytes);
    GifBuilder& Trailer();

    const Bytes& bytes() const { return m_bytes; }

private:
    void Descriptor(const GifImageSpec& image);
    Bytes m_bytes;
};

}  // namespace gif_test
