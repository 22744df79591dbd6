// PCX files built in the tests, byte by byte.
#include "tests/formats/pcx_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

namespace pcx_test {

// Turns a described PCX picture into file bytes, and takes apart the packed DIB that a load
// returns. A test fills a PcxFile, with data that may come from EncodePcxRuns, and Serialize lays
// out a 128-byte header, the data, and a marker with palette when one is set. After loading,
// TakeDib copies the block and frees it, so the copy stays usable. ExpectedPcxIndex works from the
// decoded bytes and IndexAt from the DIB, which gives tests two separate routes to the same pixel.
Bytes PcxFile::Serialize() const
{
    using testing_support::Put16;
    Bytes bytes = {10, 5, 1, bitsPerPixel};
    Put16(bytes, left);
    Put16(bytes, top);
    Put16(bytes, right);
    Put16(bytes, bottom);
    Put16(bytes, 72);
    Put16(bytes, 72);
    bytes.insert(bytes.end(), colorMap.begin(), colorMap.end());
    bytes.push_back(0);
    bytes.push_back(planes);
    Put16(bytes, bytesPerLine);
    bytes.resize(128, 0);
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (paletteMarker) {
        bytes.push_back(*paletteMarker);
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
    return bytes;
}

Bytes PatternLines(int lineLength, int rows, std::uint8_t seed)
{
    Bytes lines;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < lineLength; ++x) {
            // Runs of varied length next to single bytes, values over the whole range.
            int value = (x / 3 == y % 5) ? 0xC7 : (x * 37 + y * 101 + seed) & 0xFF;
            lines.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return lines;
}

int ExpectedPcxIndex(const Bytes& line, int x, int totalBits, int bytesPerLine)
{
    if (totalBits == 8) return line.at(x);
    int index = 0;
    for (int k = 0; k < 4; ++k) {
        int bit = (line.at(k * bytesPerLine + x / 8) >> (7 - x % 8)) & 1;
        index |= bit << k;
    }
    return index;
}

std::uint32_t DibCopy::Stride() const
{
    return static_cast<std::uint32_t>(DibRowStride(static_cast<std::uint32_t>(header.biWidth), header.biBitCount));
}

const std::uint8_t* DibCopy::TopRow(int y) const
{
    // DIB rows are stored bottom up, so with a height of 3 the picture's top row is stored row 2.
    return pixels.data() + Stride() * (header.biHeight - 1 - y);
}

int DibCopy::IndexAt(int x, int y) const
{
    const std::uint8_t* row = TopRow(y);
    if (header.biBitCount == 8) return row[x];
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

DibCopy TakeDib(HGLOBAL block)
{
    DibCopy copy;
    // Checked before the GlobalLock below, which would itself raise the count.
    EXPECT_EQ(GlobalLockCount(block), 0) << "the block must be handed back unlocked";
    copy.blockSize = GlobalSize(block);
    auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (!bytes) {
        ADD_FAILURE() << "cannot lock the block";
        return copy;
    }
    std::memcpy(&copy.header, bytes, sizeof(copy.header));
    // The color table length comes straight from biClrUsed; a block with 0 there yields no colors
    // and has its pixels looked for right after the header.
    std::uint32_t colorCount = copy.header.biClrUsed;
    const auto* colors = reinterpret_cast<const RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    copy.colors.assign(colors, colors + colorCount);
    const std::uint8_t* pixels = bytes + sizeof(BITMAPINFOHEADER) + colorCount * sizeof(RGBQUAD);
    std::uint32_t pixelBytes = copy.Stride() * static_cast<std::uint32_t>(copy.header.biHeight);
    if (sizeof(BITMAPINFOHEADER) + colorCount * sizeof(RGBQUAD) + pixelBytes <= copy.blockSize) {
        copy.pixels.assign(pixels, pixels + pixelBytes);
    } else {
        ADD_FAILURE() << "the block is smaller than its header says";
    }
    GlobalUnlock(block);
    GlobalFree(block);
    return copy;
}

}  // namespace pcx_test
