// Icon and cursor files built in memory for the resource compiler's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// One image of an .ico (type 1) or .cur (type 2) file.
struct IconSpec {
    std::uint16_t type = 1;
    int width = 0;
    int height = 0;
    int bitCount = 4;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for bit counts up to 8
    std::vector<std::uint32_t> pixels;   // top row first: palette indices, or 0xAARRGGBB above 8 bits
    std::vector<std::uint8_t> andBits;   // top row first, one per pixel (1 = transparent); empty = all 0
    std::uint16_t hotX = 0;              // the planes field of an icon
    std::uint16_t hotY = 0;              // the bit count field of an icon
};

std::vector<std::uint8_t> BuildIconFile(const IconSpec& layout);

// A monochrome cursor drawn as text rows: ' ' leaves the screen, 'B' black,
// 'W' white, 'I' inverts. Rows and columns not given are ' '.
std::vector<std::uint8_t> CursorFile(int width, int height, int hotX, int hotY, const std::vector<std::string>& art);

// A 16 x 16 four-bit icon: pixel (x, y) has palette entry (x + y) % 16, whose
// colour Icon4BitColor gives; the two left columns are transparent.
constexpr int kIcon4BitSize = 16;
std::uint32_t Icon4BitColor(int index);
std::vector<std::uint8_t> IconFile4Bit();
IconSpec Icon4BitSpec();

}  // namespace fixtures
