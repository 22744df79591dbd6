// Drawing device-independent bitmaps onto 32-bit surfaces: SetDIBitsToDevice
// (1:1, a band of scan lines) and StretchDIBits (nearest row and column).
//
// Pixels are turned into surface pixels through a table of 256 colors built
// once per call from the DIB's color table; entries the DIB does not have are
// black, so a pixel value beyond its table draws black and never reads past
// the table. Rows are converted a run at a time straight into the surface.
// Pixels of 2 bits are drawn like the other packed formats: four to a byte,
// the leftmost pixel in the high bits, with a table of up to 4 colors.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/device_rect.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace {

// A pixel area that does not fit in 32 bits cannot come from a real block;
// refusing it keeps every row address computation far from overflow.
constexpr std::uint64_t kLargestPixelArea = 0xFFFFFFFFu;

struct DibSource {
    const BYTE* bits = nullptr;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    std::size_t stride = 0;
    std::uint32_t colors[256] = {};
};

bool IsDrawableBitCount(WORD bitCount)
{
    return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// Checks the header and builds the color lookup table. Only the Windows form
// of the header is taken, uncompressed, bottom-up, with its colors as RGB.
bool DescribeDib(const void* bits, const BITMAPINFO* info, UINT colorUse, DibSource& dib)
{
    if (!bits || !info || colorUse != DIB_RGB_COLORS) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, info, sizeof header);
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB) return false;
    if (!IsDrawableBitCount(header.biBitCount) || header.biWidth <= 0 || header.biHeight <= 0) return false;

    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), header.biBitCount);
    if (stride * static_cast<std::uint64_t>(header.biHeight) > kLargestPixelArea) return false;

    dib.bits = static_cast<const BYTE*>(bits);
    dib.width = header.biWidth;
    dib.height = header.biHeight;
    dib.bitCount = header.biBitCount;
    dib.stride = static_cast<std::size_t>(stride);
    if (dib.bitCount <= 8) {
        const DWORD tableLimit = DWORD{1} << dib.bitCount;
        const DWORD entries = header.biClrUsed ? std::min(header.biClrUsed, tableLimit) : tableLimit;
        const BYTE* table = reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER);
        for (DWORD i = 0; i < entries; ++i) {
            RGBQUAD quad;
            std::memcpy(&quad, table + 4 * i, sizeof quad);
            dib.colors[i] = PixelRgb(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
        }
    }
    return true;
}

template <int Bits>
inline std::uint32_t FetchPixel(const BYTE* row, std::size_t x, const std::uint32_t* colors)
{
    if constexpr (Bits == 24) {
        const BYTE* triple = row + 3 * x;
        return PixelRgb(triple[2], triple[1], triple[0]);
    } else if constexpr (Bits == 8) {
        return colors[row[x]];
    } else {
        constexpr std::size_t kPerByte = 8 / Bits;
        constexpr unsigned kMask = (1u << Bits) - 1;
        const unsigned shift = static_cast<unsigned>((kPerByte - 1 - x % kPerByte) * Bits);
        return colors[(row[x / kPerByte] >> shift) & kMask];
    }
}

// Source columns first .. first + count - 1 of one row, in order. The rows,
// the table and the surface never overlap; saying so (__restrict) lets the
// compiler keep the loop to a load of the index, a load of the color and a
// store, which on the machines measured beats wider or vector variants.
template <int Bits>
void CopyRun(const BYTE* __restrict row, std::size_t first, std::size_t count, const std::uint32_t* __restrict colors,
             std::uint32_t* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FetchPixel<Bits>(row, first + i, colors);
}

// The source columns a column map names, one per output pixel.
template <int Bits>
void GatherRun(const BYTE* __restrict row, const std::uint32_t* __restrict columns, std::size_t count,
               const std::uint32_t* __restrict colors, std::uint32_t* __restrict out)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FetchPixel<Bits>(row, columns[i], colors);
}

using CopyRunFunction = void (*)(const BYTE*, std::size_t, std::size_t, const std::uint32_t*, std::uint32_t*);
using GatherRunFunction = void (*)(const BYTE*, const std::uint32_t*, std::size_t, const std::uint32_t*,
                                   std::uint32_t*);

CopyRunFunction CopyRunFor(int bitCount)
{
    switch (bitCount) {
        case 1:
            return CopyRun<1>;
        case 2:
            return CopyRun<2>;
        case 4:
            return CopyRun<4>;
        case 8:
            return CopyRun<8>;
        default:
            return CopyRun<24>;
    }
}

GatherRunFunction GatherRunFor(int bitCount)
{
    switch (bitCount) {
        case 1:
            return GatherRun<1>;
        case 2:
            return GatherRun<2>;
        case 4:
            return GatherRun<4>;
        case 8:
            return GatherRun<8>;
        default:
            return GatherRun<24>;
    }
}

std::int64_t Overlap(std::int64_t first, std::int64_t end, std::int64_t low, std::int64_t high)
{
    return std::max<std::int64_t>(0, std::min(end, high) - std::max(first, low));
}

// One axis of a stretch, normalised to positive lengths. A negative size
// means the rectangle reaches from the coordinate toward smaller values (it
// covers coordinate + size up to, not including, coordinate); when the
// destination and source sizes differ in sign the picture is mirrored.
struct StretchAxis {
    StretchAxis(int dest, int destSize, int source, int sourceSize)
        : destStart(destSize < 0 ? std::int64_t{dest} + destSize : dest),
          destLength(destSize < 0 ? -std::int64_t{destSize} : destSize),
          sourceStart(sourceSize < 0 ? std::int64_t{source} + sourceSize : source),
          sourceLength(sourceSize < 0 ? -std::int64_t{sourceSize} : sourceSize),
          mirrored((destSize < 0) != (sourceSize < 0))
    {
    }

    bool IsIdentity() const { return destLength == sourceLength && !mirrored; }

    // The source offset that destination offset d shows: the source pixel
    // under the centre of the destination pixel, floor((d + 0.5) * src / dst).
    // Enlarging repeats, shrinking drops, whole rows and columns; nothing is
    // blended. The product stays below 2^63 for any int sizes.
    std::int64_t SourceOffset(std::int64_t d) const
    {
        const auto scaled = (static_cast<std::uint64_t>(2 * d + 1) * static_cast<std::uint64_t>(sourceLength)) /
                            (2 * static_cast<std::uint64_t>(destLength));
        const auto offset = static_cast<std::int64_t>(scaled);
        return mirrored ? sourceLength - 1 - offset : offset;
    }

    std::int64_t destStart;
    std::int64_t destLength;
    std::int64_t sourceStart;
    std::int64_t sourceLength;
    bool mirrored;
};

// The column map of a stretch for the destination columns of `area`: for
// each, the source column it shows. Columns whose source lies outside the
// picture are left out; since the map is monotonic the rest are one run,
// starting `skipped` columns into the area.
struct ColumnMap {
    std::vector<std::uint32_t> columns;
    std::size_t skipped = 0;
};

ColumnMap MapColumns(const StretchAxis& horizontal, std::int64_t destLeft, const gdi::DeviceRect& area,
                     std::int64_t pictureWidth)
{
    ColumnMap map;
    map.columns.reserve(static_cast<std::size_t>(area.right - area.left));
    for (std::int64_t x = area.left; x < area.right; ++x) {
        const std::int64_t column = horizontal.sourceStart + horizontal.SourceOffset(x - destLeft);
        if (column < 0 || column >= pictureWidth) {
            if (map.columns.empty()) ++map.skipped;
            continue;
        }
        map.columns.push_back(static_cast<std::uint32_t>(column));
    }
    return map;
}

}  // namespace

int SetDIBitsToDevice(HDC dc, int destX, int destY, int width, int height, int srcX, int srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colorUse)
{
    DeviceContext* context = LookUpDC(dc);
    DibSource dib;
    if (!context || !context->surface || !DescribeDib(bits, info, colorUse, dib)) return 0;
    if (width <= 0 || height <= 0 || scanLines == 0) return 0;

    // Picture rows are numbered from the bottom. The band holds rows
    // startScan .. startScan + scanLines - 1 with `bits` at its first row; the
    // source rectangle asks for rows srcY .. srcY + height - 1.
    const std::int64_t bandFirst = startScan;
    const std::int64_t bandEnd = std::min<std::int64_t>(std::int64_t{startScan} + scanLines, dib.height);
    const std::int64_t rowFirst = std::max<std::int64_t>(srcY, bandFirst);
    const std::int64_t rowEnd = std::min<std::int64_t>(std::int64_t{srcY} + height, bandEnd);
    const std::int64_t columnFirst = std::max<std::int64_t>(srcX, 0);
    const std::int64_t columnEnd = std::min<std::int64_t>(std::int64_t{srcX} + width, dib.width);
    if (rowEnd <= rowFirst || columnEnd <= columnFirst) return 0;

    // Device x of source column 0, and device y of picture row 0 (row j lies
    // at base - j: the top of the destination shows row srcY + height - 1).
    const std::int64_t left = std::int64_t{destX} + context->origin.x - srcX;
    const std::int64_t base = std::int64_t{destY} + context->origin.y + srcY + height - 1;
    const gdi::DeviceRect wanted{left + columnFirst, base - (rowEnd - 1), left + columnEnd, base - rowFirst + 1};
    const gdi::DeviceRect area = gdi::ClipToContext(*context, wanted);
    if (!area.IsEmpty()) {
        const CopyRunFunction copyRun = CopyRunFor(dib.bitCount);
        const auto firstColumn = static_cast<std::size_t>(area.left - left);
        const auto count = static_cast<std::size_t>(area.right - area.left);
        for (std::int64_t y = area.top; y < area.bottom; ++y) {
            const BYTE* row = dib.bits + static_cast<std::size_t>(base - y - bandFirst) * dib.stride;
            copyRun(row, firstColumn, count, dib.colors, context->surface->Row(static_cast<int>(y)) + area.left);
        }
    }
    return static_cast<int>(rowEnd - rowFirst);
}

int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT colorUse, DWORD rop)
{
    DeviceContext* context = LookUpDC(dc);
    DibSource dib;
    if (!context || !context->surface || !DescribeDib(bits, info, colorUse, dib) || rop != SRCCOPY) return 0;
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0) return 0;

    // Every stretch mode is drawn as COLORONCOLOR: the program only stretches
    // in that mode, and on true-color surfaces it is the one that keeps colors.
    const StretchAxis horizontal(destX, destWidth, srcX, srcWidth);
    const StretchAxis vertical(destY, destHeight, srcY, srcHeight);
    // The source rectangle counts rows from the bottom of the picture, as
    // SetDIBitsToDevice does: it covers rows sourceStart .. sourceStart + length - 1.
    const std::int64_t rows =
        Overlap(vertical.sourceStart, vertical.sourceStart + vertical.sourceLength, 0, dib.height);
    const std::int64_t columns =
        Overlap(horizontal.sourceStart, horizontal.sourceStart + horizontal.sourceLength, 0, dib.width);
    if (rows == 0 || columns == 0) return 0;

    const std::int64_t destLeft = horizontal.destStart + context->origin.x;
    const std::int64_t destTop = vertical.destStart + context->origin.y;
    const gdi::DeviceRect wanted{destLeft, destTop, destLeft + horizontal.destLength, destTop + vertical.destLength};
    const gdi::DeviceRect area = gdi::ClipToContext(*context, wanted);
    if (area.IsEmpty()) return static_cast<int>(rows);

    const bool identityColumns = horizontal.IsIdentity();
    ColumnMap map;
    std::size_t skipped = 0;
    std::size_t count = 0;
    std::size_t copyFirst = 0;
    if (identityColumns) {
        // Same width, no mirror: whole runs as in a 1:1 copy.
        const std::int64_t sourceLeft = horizontal.sourceStart + (area.left - destLeft);
        const std::int64_t first = std::max<std::int64_t>(sourceLeft, 0);
        const std::int64_t end = std::min<std::int64_t>(sourceLeft + (area.right - area.left), dib.width);
        if (end <= first) return static_cast<int>(rows);
        skipped = static_cast<std::size_t>(first - sourceLeft);
        count = static_cast<std::size_t>(end - first);
        copyFirst = static_cast<std::size_t>(first);
    } else {
        map = MapColumns(horizontal, destLeft, area, dib.width);
        skipped = map.skipped;
        count = map.columns.size();
        if (count == 0) return static_cast<int>(rows);
    }

    const CopyRunFunction copyRun = CopyRunFor(dib.bitCount);
    const GatherRunFunction gatherRun = GatherRunFor(dib.bitCount);
    const std::uint32_t* previous = nullptr;
    std::int64_t previousRow = -1;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        // Offset 0 of the source is its top row, the highest-numbered one.
        const std::int64_t offset = vertical.SourceOffset(y - destTop);
        const std::int64_t row = vertical.sourceStart + vertical.sourceLength - 1 - offset;
        if (row < 0 || row >= dib.height) continue;
        std::uint32_t* out = context->surface->Row(static_cast<int>(y)) + area.left + skipped;
        if (row == previousRow && previous) {
            std::memcpy(out, previous, count * sizeof *out);  // an enlarged row repeats
        } else {
            const BYTE* source = dib.bits + static_cast<std::size_t>(row) * dib.stride;
            if (identityColumns) {
                copyRun(source, copyFirst, count, dib.colors, out);
            } else {
                gatherRun(source, map.columns.data(), count, dib.colors, out);
            }
        }
        previous = out;
        previousRow = row;
    }
    return static_cast<int>(rows);
}
