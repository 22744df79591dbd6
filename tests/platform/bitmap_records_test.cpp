// The bitmap rules every reader shares: the row stride, the header a reader
// builds, and the little-endian fields of a file.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bitmap.h"

namespace {

struct StrideCase {
    std::uint64_t width;
    std::uint64_t bitCount;
    std::uint64_t stride;
};

TEST(DibRowStride, PadsEveryRowToWholeDoubleWords)
{
    const StrideCase cases[] = {
        {.width = 0, .bitCount = 8, .stride = 0},
        {.width = 1, .bitCount = 1, .stride = 4},
        {.width = 32, .bitCount = 1, .stride = 4},
        {.width = 33, .bitCount = 1, .stride = 8},
        {.width = 7, .bitCount = 4, .stride = 4},
        {.width = 9, .bitCount = 4, .stride = 8},
        {.width = 5, .bitCount = 8, .stride = 8},
        {.width = 3, .bitCount = 24, .stride = 12},
        {.width = 5, .bitCount = 24, .stride = 16},
        {.width = 70000, .bitCount = 1, .stride = 8752},
        // The widest a header can hold, at the deepest bit count: no wrap at 32 bits.
        {.width = 0xFFFFFFFF, .bitCount = 32, .stride = 0x3FFFFFFFCull},
    };
    for (const StrideCase& c : cases)
        EXPECT_EQ(DibRowStride(c.width, c.bitCount), c.stride) << c.width << " x " << c.bitCount;
}

TEST(MakeDibHeader, DescribesABottomUpUncompressedBlock)
{
    const BITMAPINFOHEADER header = MakeDibHeader(5, 3, 24, 0, 2953);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 48u) << "three rows of 16 bytes";
    EXPECT_EQ(header.biXPelsPerMeter, 2953);
    EXPECT_EQ(header.biYPelsPerMeter, 2953);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(header.biClrImportant, 0u);

    const BITMAPINFOHEADER indexed = MakeDibHeader(9, 2, 4, 16, 0);
    EXPECT_EQ(indexed.biSizeImage, 16u);
    EXPECT_EQ(indexed.biClrUsed, 16u);
    EXPECT_EQ(indexed.biXPelsPerMeter, 0);
}

TEST(ReadLittleEndian, TakesTheLowByteFirst)
{
    const BYTE bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0x80};
    EXPECT_EQ(ReadLittleEndian16(bytes), 0x5678);
    EXPECT_EQ(ReadLittleEndian32(bytes), 0x12345678u);
    EXPECT_EQ(ReadLittleEndian16(bytes + 4), 0x80FF) << "a high byte of 0x80 is not a sign";
    EXPECT_EQ(ReadLittleEndian32(bytes + 2), 0x80FF1234u);
}

}  // namespace
