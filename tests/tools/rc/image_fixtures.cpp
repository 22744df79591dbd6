// Icon and cursor files for the resource compiler's tests, put together byte by byte.
#include "tests/tools/rc/image_fixtures.h"

#include "platform/bitmap.h"
#include "tests/support/temp_dir.h"

namespace fixtures {

using testing_support::Put16;
using testing_support::Put32;

namespace {

// Takes its padding rule from the platform's DibRowStride, so the fixtures and the platform code
// agree on row lengths.
std::size_t Stride(int width, int bitCount)
{
    return static_cast<std::size_t>(DibRowStride(width, bitCount));
}

// Packs one row of values of bitCount bits each, leftmost in the high bits.
void PutRow(std::vector<std::uint8_t>& bytes, const std::uint32_t* values, int width, int bitCount)
{
    // The row starts as zeros because the branch for small bit counts only ORs bits in, and
    // because the padding at its end is never written.
    std::vector<std::uint8_t> row(Stride(width, bitCount), 0);
    for (int x = 0; x < width; ++x) {
        std::uint32_t v = values[x];
        // Whole bytes go out lowest first, so 0xAARRGGBB becomes blue, green, red, alpha; with 24
        // bits the loop ends before alpha.
        if (bitCount >= 8) {
            for (int k = 0; k < bitCount / 8; ++k)
                row[static_cast<std::size_t>(x * (bitCount / 8) + k)] = static_cast<std::uint8_t>(v >> (8 * k));
        } else {
            std::size_t bit = static_cast<std::size_t>(x) * bitCount;
            // With 4 bits, pixel 0 is shifted left by 4 and pixel 1 by 0, so the values 5 and 6
            // make the byte 0x56. A value wider than bitCount would spill into its neighbour.
            row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | (v << (8 - bitCount - bit % 8)));
        }
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
}

}  // namespace

// Builds the image before the directory, because the directory entry needs the image's size. The
// caller must supply width * height pixels, as they are read without a check; andBits may be
// shorter.
std::vector<std::uint8_t> BuildIconFile(const IconSpec& layout)
{
    std::vector<std::uint8_t> image;
    Put32(image, 40);
    Put32(image, static_cast<std::uint32_t>(layout.width));
    // The height in the header counts the color rows and the mask rows together, so a 16 x 16 icon
    // says 32.
    Put32(image, static_cast<std::uint32_t>(2 * layout.height));
    Put16(image, 1);
    Put16(image, static_cast<unsigned>(layout.bitCount));
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, 0);
    Put32(image, static_cast<std::uint32_t>(layout.palette.size()));
    Put32(image, 0);
    for (std::uint32_t color : layout.palette)
        Put32(image, color & 0x00FFFFFF);  // blue, green, red, 0
    // Begins with a mask of zeros, all opaque, and copies what the layout gives; missing entries
    // stay 0 and surplus ones are dropped.
    std::vector<std::uint32_t> andValues(static_cast<std::size_t>(layout.width * layout.height), 0);
    for (std::size_t i = 0; i < layout.andBits.size() && i < andValues.size(); ++i)
        andValues[i] = layout.andBits[i];
    // The layout lists the top row first and the file wants the bottom row first, so both loops
    // count down. The mask follows the colors as 1-bit rows with their own padding.
    for (int y = layout.height - 1; y >= 0; --y)
        PutRow(image, layout.pixels.data() + static_cast<std::size_t>(y * layout.width), layout.width, layout.bitCount);
    for (int y = layout.height - 1; y >= 0; --y)
        PutRow(image, andValues.data() + static_cast<std::size_t>(y * layout.width), layout.width, 1);

    std::vector<std::uint8_t> file;
    Put16(file, 0);
    Put16(file, layout.type);
    Put16(file, 1);
    // The size fields are single bytes, so 256 is stored as 0, which is how the icon format writes
    // it.
    file.push_back(static_cast<std::uint8_t>(layout.width & 0xFF));
    file.push_back(static_cast<std::uint8_t>(layout.height & 0xFF));
    file.push_back(static_cast<std::uint8_t>(layout.palette.size() & 0xFF));
    file.push_back(0);
    Put16(file, layout.hotX);
    Put16(file, layout.hotY);
    Put32(file, static_cast<std::uint32_t>(image.size()));
    // The image starts after the 6-byte header and the one 16-byte directory entry.
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::vector<std::uint8_t> CursorFile(int width, int height, int hotX, int hotY, const std::vector<std::string>& art)
{
    IconSpec layout;
    layout.type = 2;
    layout.width = width;
    layout.height = height;
    layout.bitCount = 1;
    layout.palette = {0x000000, 0xFFFFFF};
    layout.hotX = static_cast<std::uint16_t>(hotX);
    layout.hotY = static_cast<std::uint16_t>(hotY);
    layout.pixels.assign(static_cast<std::size_t>(width * height), 0);
    // Mask 1 with pixel 0 leaves the screen as it is, so positions that the art does not cover
    // need no further work.
    layout.andBits.assign(static_cast<std::size_t>(width * height), 1);
    for (int y = 0; y < height && y < static_cast<int>(art.size()); ++y) {
        const std::string& row = art[static_cast<std::size_t>(y)];
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            std::size_t i = static_cast<std::size_t>(y * width + x);
            char c = row[static_cast<std::size_t>(x)];
            // Mask and pixel together pick the effect: 'B' gives 0 and 0, 'W' 0 and 1, 'I' 1 and
            // 1. Any other character counts as a space, 1 and 0.
            layout.andBits[i] = (c == 'B' || c == 'W') ? 0 : 1;
            layout.pixels[i] = (c == 'W' || c == 'I') ? 1 : 0;
        }
    }
    return BuildIconFile(layout);
}

// Expects an index from 0 to 15, which keeps each color part within its byte. Index 2 has red 32,
// green 223 and blue 14, together 0x0020DF0E.
std::uint32_t Icon4BitColor(int index)
{
    return static_cast<std::uint32_t>(index * 0x10 << 16 | (255 - index * 0x10) << 8 | (index * 7));
}

// The type keeps its default of 1, an icon, and so the two hot spot fields carry planes and bit
// count.
IconSpec Icon4BitSpec()
{
    IconSpec layout;
    layout.width = kIcon4BitSize;
    layout.height = kIcon4BitSize;
    layout.bitCount = 4;
    layout.hotX = 1;  // planes
    layout.hotY = 4;  // bit count
    for (int i = 0; i < 16; ++i)
        layout.palette.push_back(Icon4BitColor(i));
    for (int y = 0; y < kIcon4BitSize; ++y) {
        for (int x = 0; x < kIcon4BitSize; ++x) {
            layout.pixels.push_back(static_cast<std::uint32_t>((x + y) % 16));
            layout.andBits.push_back(x < 2 ? 1 : 0);
        }
    }
    return layout;
}

std::vector<std::uint8_t> IconFile4Bit()
{
    return BuildIconFile(Icon4BitSpec());
}

}  // namespace fixtures
