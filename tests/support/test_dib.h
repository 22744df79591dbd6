// Small DIBs built in memory for drawing tests: the header with its color
// table, the bottom-up rows, and the color each pixel must come out as.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi/surface.h"
#include "tests/support/temp_dir.h"

namespace testing_dib {

struct TestDib {
    int width = 0;
    int height = 0;
    int bitCount = 8;
    DWORD clrUsed = 0;                  // written as is; 0 means the full table
    std::vector<std::uint32_t> colors;  // the table, 0x00RRGGBB
    std::vector<std::uint32_t> values;  // top-down: a table index, or 0x00RRGGBB at 24 bits

    std::uint32_t Value(int x, int yFromTop) const
    {
        return values[static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    std::size_t Stride() const
    {
        return static_cast<std::size_t>(
            DibRowStride(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount)));
    }

    // The surface pixel a correct blit draws for picture pixel (x, y): the
    // table's color, black for an index past the entries the DIB has.
    std::uint32_t Expected(int x, int yFromTop) const
    {
        const std::uint32_t value = Value(x, yFromTop);
        if (bitCount == 24) return value;
        std::size_t entries = clrUsed ? clrUsed : (std::size_t{1} << bitCount);
        if (entries > (std::size_t{1} << bitCount)) entries = std::size_t{1} << bitCount;
        return value < entries && value < colors.size() ? colors[value] : 0;
    }

    // BITMAPINFOHEADER and the color table (all of `colors`).
    std::vector<std::uint8_t> Header() const
    {
        using testing_support::Put16;
        using testing_support::Put32;
        std::vector<std::uint8_t> bytes;
        Put32(bytes, 40);
        Put32(bytes, static_cast<std::uint32_t>(width));
        Put32(bytes, static_cast<std::uint32_t>(height));
        Put16(bytes, 1);
        Put16(bytes, static_cast<unsigned>(bitCount));
        Put32(bytes, BI_RGB);
        Put32(bytes, static_cast<std::uint32_t>(Stride() * static_cast<std::size_t>(height)));
        Put32(bytes, 2835);
        Put32(bytes, 2835);
        Put32(bytes, clrUsed);
        Put32(bytes, 0);
        for (std::uint32_t color : colors) {
            bytes.push_back(static_cast<std::uint8_t>(color));        // blue
            bytes.push_back(static_cast<std::uint8_t>(color >> 8));   // green
            bytes.push_back(static_cast<std::uint8_t>(color >> 16));  // red
            bytes.push_back(0);
        }
        return bytes;
    }

    // The rows, bottom row first, packed high bits first and padded to 4 bytes.
    std::vector<std::uint8_t> Rows() const
    {
        const std::size_t stride = Stride();
        std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(height));
        for (int j = 0; j < height; ++j) {
            std::uint8_t* row = bytes.data() + stride * static_cast<std::size_t>(j);
            const int yFromTop = height - 1 - j;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value = Value(x, yFromTop);
                if (bitCount == 24) {
                    row[3 * x] = static_cast<std::uint8_t>(value);
                    row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                    row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
                } else {
                    const int bit = x * bitCount;
                    const int shift = 8 - bitCount - bit % 8;
                    row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (value << shift));
                }
            }
        }
        return bytes;
    }

    // Header, table and rows in one buffer, as a packed DIB holds them.
    std::vector<std::uint8_t> Packed() const
    {
        std::vector<std::uint8_t> bytes = Header();
        std::vector<std::uint8_t> rows = Rows();
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        return bytes;
    }

    // A DIB file: the 14-byte file header, then Packed().
    std::vector<std::uint8_t> File() const
    {
        std::vector<std::uint8_t> packed = Packed();
        std::vector<std::uint8_t> bytes{'B', 'M'};
        testing_support::Put32(bytes, static_cast<std::uint32_t>(14 + packed.size()));
        testing_support::Put32(bytes, 0);
        testing_support::Put32(bytes, static_cast<std::uint32_t>(14 + Header().size()));
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        return bytes;
    }
};

// A picture whose neighbouring pixels differ, over a table of distinct
// colors (the full table for up to 8 bits), so a pixel drawn at the wrong
// place or through the wrong entry shows.
inline TestDib PatternDib(int width, int height, int bitCount)
{
    TestDib dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = bitCount;
    if (bitCount <= 8) {
        for (unsigned i = 0; i < (1u << bitCount); ++i)
            dib.colors.push_back(
                PixelRgb(static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 37 + 11)));
    }
    const std::uint32_t mask = bitCount == 24 ? 0xFFFFFFu : (1u << bitCount) - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (bitCount == 24) {
                dib.values.push_back(
                    PixelRgb(static_cast<BYTE>(x * 3), static_cast<BYTE>(y * 5), static_cast<BYTE>(x ^ y)));
            } else {
                dib.values.push_back(static_cast<std::uint32_t>(x * 7 + y * 13 + (x / 3)) & mask);
            }
        }
    }
    return dib;
}

}  // namespace testing_dib
