// The header fields of packed DIBs in both header forms.
#include "dib/dib_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/temp_dir.h"

using testing_support::Put16;
using testing_support::Put32;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the 40 bytes of a Windows header in field order, so the order of the calls fixes the
// offsets. Negative sizes are stored as their bit pattern: -7 goes in as 0xFFFFFFF9.
Bytes WindowsHeader(std::int32_t width, std::int32_t height, unsigned bitCount, std::uint32_t clrUsed)
{
    Bytes bytes;
    Put32(bytes, 40);
    Put32(bytes, static_cast<std::uint32_t>(width));
    Put32(bytes, static_cast<std::uint32_t>(height));
    Put16(bytes, 1);
    Put16(bytes, bitCount);
    // These 16 zero bytes put clrUsed at offset 32, where the Windows form keeps biClrUsed.
    for (int i = 0; i < 4; ++i)
        Put32(bytes, 0);  // compression, size image, resolutions
    Put32(bytes, clrUsed);
    Put32(bytes, 0);
    return bytes;
}

// A core header with the given size field; bytes up to `size` are filled
// with values that would matter if they were read as a Windows header.
Bytes CoreHeader(std::uint32_t size, unsigned width, unsigned height, unsigned bitCount)
{
    Bytes bytes;
    Put32(bytes, size);
    Put16(bytes, width);
    Put16(bytes, height);
    Put16(bytes, 1);
    Put16(bytes, bitCount);
    // The core fields end at byte 12. Padding to 40 with nonzero bytes makes a reader that
    // mistakes the form return wrong values instead of harmless zeros.
    while (bytes.size() < 40)
        bytes.push_back(0x11);  // e.g. a "biClrUsed" of 0x11111111
    return bytes;
}

// One header with the answers expected for it. tableSize is in bytes, at 4 per color in the
// Windows form and 3 in the core form, and bitsOffset is the header's size field plus tableSize.
struct HeaderCase {
    const char* name;
    Bytes header;
    LONG width, height;
    WORD colors, tableSize;
    std::size_t bitsOffset;
    BOOL windows;
};
// GoogleTest finds this by argument type and prints the name in failures instead of dumping the
// header bytes.
void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DibHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DibHeader, ReadsBothForms)
{
    const HeaderCase& c = GetParam();
    Bytes block = c.header;
    // The added bytes are zero, and the largest offset expected below is 1064, so each expected
    // bits pointer lies inside the block.
    block.resize(block.size() + 4096);  // room for any table and rows
    EXPECT_EQ(IsWindowsDibHeader(block.data()), c.windows);
    EXPECT_EQ(GetDibWidth(block.data()), c.width);
    EXPECT_EQ(GetDibHeight(block.data()), c.height);
    EXPECT_EQ(GetDibColorCount(block.data()), c.colors);
    EXPECT_EQ(GetDibColorTableSize(block.data()), c.tableSize);
    EXPECT_EQ(GetDibBitsPointer(block.data()) - block.data(), static_cast<std::ptrdiff_t>(c.bitsOffset));
    // Asks again through a const pointer, which must give the same offset.
    const Bytes& constant = block;
    EXPECT_EQ(GetDibBitsPointer(constant.data()) - constant.data(), static_cast<std::ptrdiff_t>(c.bitsOffset));
}

// Offsets add up as header plus table: 40 + 16 * 4 = 104 for Windows, 41 + 2 * 3 = 47 for core. A
// biClrUsed of 0x10010 counts as its low word, 16, and core sizes are read as signed 16-bit
// values, so 0xFFFF becomes -1 and 0x8000 becomes -32768.
INSTANTIATE_TEST_SUITE_P(
    Forms, DibHeader,
    ::testing::Values(HeaderCase{"Windows8BitsClrUsed16", WindowsHeader(100, 50, 8, 16), 100, 50, 16, 64, 104, TRUE},
                      HeaderCase{"Windows8BitsFullTable", WindowsHeader(100, 50, 8, 0), 100, 50, 256, 1024, 1064, TRUE},
                      HeaderCase{"Windows4Bits", WindowsHeader(3, 2, 4, 0), 3, 2, 16, 64, 104, TRUE},
                      HeaderCase{"Windows1Bit", WindowsHeader(3, 2, 1, 0), 3, 2, 2, 8, 48, TRUE},
                      HeaderCase{"Windows24Bits", WindowsHeader(-7, -9, 24, 0), -7, -9, 0, 0, 40, TRUE},
                      // Only 1, 4 and 8 bits imply a table; the reader writes biClrUsed 4 for 2 bits.
                      HeaderCase{"Windows2BitsWithoutClrUsed", WindowsHeader(3, 2, 2, 0), 3, 2, 0, 0, 40, TRUE},
                      HeaderCase{"Windows2BitsAsRead", WindowsHeader(3, 2, 2, 4), 3, 2, 4, 16, 56, TRUE},
                      HeaderCase{"WindowsClrUsedLowWord", WindowsHeader(3, 2, 8, 0x10010), 3, 2, 16, 64, 104, TRUE},
                      HeaderCase{"Core4Bits", CoreHeader(12, 30, 20, 4), 30, 20, 16, 48, 60, FALSE},
                      HeaderCase{"Core8Bits", CoreHeader(12, 30, 20, 8), 30, 20, 256, 768, 780, FALSE},
                      HeaderCase{"Core24Bits", CoreHeader(12, 30, 20, 24), 30, 20, 0, 0, 12, FALSE},
                      HeaderCase{"CoreWidthFFFF", CoreHeader(12, 0xFFFF, 0x8000, 1), -1, -32768, 2, 6, 18, FALSE},
                      HeaderCase{"SizeField64IsCore", CoreHeader(64, 30, 20, 4), 30, 20, 16, 48, 112, FALSE},
                      HeaderCase{"SizeField41IsCore", CoreHeader(41, 30, 20, 1), 30, 20, 2, 6, 47, FALSE}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
