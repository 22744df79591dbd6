// The device-independent bitmap records shared by the picture readers and
// GDI: the information header, the older core header, color entries and the
// logical palette, the one rule for the length of a bitmap row, the header
// every reader builds, and the reading of a file's little-endian fields.
#pragma once

#include <cstdint>

#include "platform/win16.h"

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct RGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
};
static_assert(sizeof(RGBTRIPLE) == 3);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// The bytes one row of a DIB takes: its pixels, padded to a multiple of four.
// 64 bits wide, so no width and bit count a header can hold overflow it.
constexpr std::uint64_t DibRowStride(std::uint64_t width, std::uint64_t bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The information header of a packed DIB built by a picture reader: bottom-up,
// uncompressed, one plane, `colorsUsed` table entries and none marked
// important. The caller has made sure the rows fit a block, so the image size
// fits 32 bits.
constexpr BITMAPINFOHEADER MakeDibHeader(LONG width, LONG height, WORD bitCount, DWORD colorsUsed, LONG pelsPerMeter)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(DibRowStride(static_cast<std::uint64_t>(width), bitCount) *
                                            static_cast<std::uint64_t>(height));
    header.biXPelsPerMeter = pelsPerMeter;
    header.biYPelsPerMeter = pelsPerMeter;
    header.biClrUsed = colorsUsed;
    header.biClrImportant = 0;
    return header;
}

// Picture files store their numbers little-endian whatever the machine, so
// fields are put together from their bytes.
constexpr WORD ReadLittleEndian16(const BYTE* bytes)
{
    return static_cast<WORD>(bytes[0] | bytes[1] << 8);
}

constexpr DWORD ReadLittleEndian32(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
           static_cast<DWORD>(bytes[3]) << 24;
}
