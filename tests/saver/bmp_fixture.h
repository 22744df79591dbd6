// 8-bit BMP files built in the test: a file header, the 40-byte information
// header, a full color table of 256 entries (the reader always takes that
// many) and the rows bottom-up, each padded to 4 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/win16.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// `pixel(x, y)` gives the color index of a pixel, y counted from the top;
// `palette` holds 0x00RRGGBB colors, the rest of the table is black. Any
// other `bitCount` gives a header of that depth with no table and 8-bit rows,
// for a picture the loader refuses.
inline std::vector<std::uint8_t> MakeBmp8(int width, int height, std::vector<std::uint32_t> palette,
                                          const std::function<std::uint8_t(int, int)>& pixel, WORD bitCount = 8)
{
    palette.resize(bitCount == 8 ? 256 : 0, 0);
    const std::uint32_t stride = static_cast<std::uint32_t>(DibRowStride(width, 8));
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    Put32(bytes, offset + imageSize);
    Put32(bytes, 0);
    Put32(bytes, offset);
    Put32(bytes, 40);
    Put32(bytes, static_cast<std::uint32_t>(width));
    Put32(bytes, static_cast<std::uint32_t>(height));
    Put16(bytes, 1);
    Put16(bytes, bitCount);
    Put32(bytes, 0);  // BI_RGB
    Put32(bytes, imageSize);
    Put32(bytes, 0);
    Put32(bytes, 0);
    Put32(bytes, 0);  // all colors used
    Put32(bytes, 0);
    for (std::uint32_t color : palette)
        Put32(bytes, color);  // blue, green, red, 0 in the file
    for (int row = height - 1; row >= 0; --row) {
        for (std::uint32_t x = 0; x < stride; ++x)
            bytes.push_back(static_cast<int>(x) < width ? pixel(static_cast<int>(x), row) : 0);
    }
    return bytes;
}

// A picture of one color.
inline void WriteSolidBmp(const std::string& path, int width, int height, std::uint32_t color)
{
    WriteFile(path, MakeBmp8(width, height, {0x000000, color}, [](int, int) { return std::uint8_t{1}; }));
}

}  // namespace testing_support
