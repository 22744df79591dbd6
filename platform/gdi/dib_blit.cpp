// Drawing device-independent bitmaps onto 32-bit surfaces: SetDIBitsToDevice
// (1:1, a band of scan lines) and StretchDIBits (nearest row and column).
// Both are one drawing: a source rectangle mapped onto a destination
// rectangle axis by axis, the 1:1 case being a map that changes nothing.
//
// Pixels are turned into surface pixels through a table of 256 colors built
// once per call from the DIB's color table; entries the DIB does not have are
// black, so a pixel value beyond its table draws black and never reads past
// the table. Rows are converted a run at a time straight into the surface,
// or copied from the last drawing when the same picture is drawn again.
// Pixels of 2 bits are drawn like the other packed formats: four to a byte,
// the leftmost pixel in the high bits, with a table of up to 4 colors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi/device_rect.h"
#include "platform/gdi/dib_cache.h"
#include "platform/gdi/dib_rows.h"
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
    // The picture rows the bits hold: row j (counted from the bottom) lies at
    // bits + (j - bandFirst) * stride. The whole picture unless a band is drawn.
    std::int64_t bandFirst = 0;
    std::int64_t bandEnd = 0;
    std::uint32_t colors[256] = {};

    std::span<const BYTE> BandBytes() const { return {bits, static_cast<std::size_t>(bandEnd - bandFirst) * stride}; }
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
    dib.bandEnd = dib.height;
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

// Where a drawing lands: the device position of the destination's top-left
// and the two axes that map destination offsets to source pixels.
struct Placement {
    StretchAxis horizontal;
    StretchAxis vertical;
    std::int64_t destLeft;
    std::int64_t destTop;
};

// The picture row that destination row offset d shows. Offset 0 of the
// source is its top row, the highest-numbered one.
std::int64_t SourceRow(const StretchAxis& vertical, std::int64_t d)
{
    return vertical.sourceStart + vertical.sourceLength - 1 - vertical.SourceOffset(d);
}

// Draws the part of the placement inside `area` (device coordinates,
// already clipped): every pixel whose source lies in the picture's band.
void DrawArea(DeviceContext& context, const DibSource& dib, const Placement& placement, const gdi::DeviceRect& area)
{
    const StretchAxis& horizontal = placement.horizontal;
    const bool identityColumns = horizontal.IsIdentity();
    ColumnMap map;
    std::size_t skipped = 0;
    std::size_t count = 0;
    std::size_t copyFirst = 0;
    if (identityColumns) {
        // Same width, no mirror: whole runs as in a 1:1 copy.
        const std::int64_t sourceLeft = horizontal.sourceStart + (area.left - placement.destLeft);
        const std::int64_t first = std::max<std::int64_t>(sourceLeft, 0);
        const std::int64_t end = std::min<std::int64_t>(sourceLeft + (area.right - area.left), dib.width);
        if (end <= first) return;
        skipped = static_cast<std::size_t>(first - sourceLeft);
        count = static_cast<std::size_t>(end - first);
        copyFirst = static_cast<std::size_t>(first);
    } else {
        map = MapColumns(horizontal, placement.destLeft, area, dib.width);
        skipped = map.skipped;
        count = map.columns.size();
        if (count == 0) return;
    }

    const gdi::CopyRunFunction copyRun = gdi::CopyRunFor(dib.bitCount);
    const gdi::GatherRunFunction gatherRun = gdi::GatherRunFor(dib.bitCount);
    // A stretched row of 24 bits is first made into surface pixels whole,
    // with the fast row routine, and then picked from: cheaper than taking
    // three bytes apart for every output pixel.
    std::vector<std::uint32_t> madeRow;
    std::size_t madeFirst = 0;
    if (!identityColumns && dib.bitCount == 24) {
        const auto [low, high] = std::minmax(map.columns.front(), map.columns.back());
        madeFirst = low;
        madeRow.resize(high - low + 1);
    }
    const std::uint32_t* previous = nullptr;
    std::int64_t previousRow = -1;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        const std::int64_t row = SourceRow(placement.vertical, y - placement.destTop);
        if (row < dib.bandFirst || row >= dib.bandEnd) continue;
        std::uint32_t* out = context.surface->Row(static_cast<int>(y)) + area.left + skipped;
        if (row == previousRow && previous) {
            std::memcpy(out, previous, count * sizeof *out);  // an enlarged row repeats
        } else {
            const BYTE* source = dib.bits + static_cast<std::size_t>(row - dib.bandFirst) * dib.stride;
            if (identityColumns) {
                copyRun(source, copyFirst, count, dib.colors, out);
            } else if (!madeRow.empty()) {
                copyRun(source, madeFirst, madeRow.size(), dib.colors, madeRow.data());
                gdi::GatherMadePixels(madeRow.data(), madeFirst, map.columns.data(), count, out);
            } else {
                gatherRun(source, map.columns.data(), count, dib.colors, out);
            }
        }
        previous = out;
        previousRow = row;
    }
}

// Kept drawings are looked at only for destinations this long or shorter,
// so finding the covered run never walks far.
constexpr std::int64_t kLongestKeptAxis = 4096;

// The destination offsets 0 .. length - 1 whose source (as `source` names it)
// lies in [low, high): one run, since an axis maps monotonically.
template <typename SourceOf>
void CoveredRun(std::int64_t length, std::int64_t low, std::int64_t high, SourceOf source, std::int64_t& first,
                std::int64_t& end)
{
    first = end = 0;
    bool found = false;
    for (std::int64_t d = 0; d < length; ++d) {
        const std::int64_t s = source(d);
        if (s < low || s >= high) continue;
        if (!found) first = d;
        found = true;
        end = d + 1;
    }
}

std::array<std::int64_t, 4> AxisKey(const StretchAxis& axis)
{
    return {axis.destLength, axis.sourceStart, axis.sourceLength, axis.mirrored ? 1 : 0};
}

// Draws from the kept drawing when this is the drawing remembered last time.
// False when the caller must draw it directly: seen for the first time, or
// too large to keep.
bool DrawKept(DeviceContext& context, const DibSource& dib, const Placement& placement, const gdi::DeviceRect& area)
{
    const StretchAxis& horizontal = placement.horizontal;
    const StretchAxis& vertical = placement.vertical;
    const std::span<const BYTE> source = dib.BandBytes();
    if (horizontal.destLength > kLongestKeptAxis || vertical.destLength > kLongestKeptAxis ||
        source.size() > gdi::KeptDrawing::kLargestSourceBytes)
        return false;

    gdi::KeptDrawingKey key;
    key.bitCount = dib.bitCount;
    key.width = dib.width;
    key.height = dib.height;
    key.bandFirst = dib.bandFirst;
    key.bandEnd = dib.bandEnd;
    std::copy(std::begin(dib.colors), std::end(dib.colors), key.colors.begin());
    key.horizontal = AxisKey(horizontal);
    key.vertical = AxisKey(vertical);

    gdi::KeptDrawings& drawings = gdi::KeptDrawingsOfSession();
    bool matched = false;
    gdi::KeptDrawing& kept = drawings.For(key, source, &matched);
    if (!matched) return false;
    if (kept.Refused()) return false;
    if (!kept.HasPixels()) {
        // The covered run follows from the key, so it is worked out once.
        gdi::DeviceRect covered;
        CoveredRun(
            horizontal.destLength, 0, dib.width,
            [&](std::int64_t d) { return horizontal.sourceStart + horizontal.SourceOffset(d); }, covered.left,
            covered.right);
        CoveredRun(
            vertical.destLength, dib.bandFirst, dib.bandEnd, [&](std::int64_t d) { return SourceRow(vertical, d); },
            covered.top, covered.bottom);
        const auto pixels = static_cast<std::uint64_t>(covered.right - covered.left) *
                            static_cast<std::uint64_t>(covered.bottom - covered.top);
        if (pixels == 0 || pixels > gdi::KeptDrawing::kLargestPixels) {
            kept.Refuse();
            return false;
        }
        // Drawn once, whole and unclipped, into the kept pixels: the covered
        // run's top-left becomes their (0, 0).
        Surface& pixelsKept = kept.MakePixels(covered);
        DeviceContext keeper;
        keeper.surface = &pixelsKept;
        keeper.clip =
            RECT{0, 0, static_cast<std::int16_t>(pixelsKept.width), static_cast<std::int16_t>(pixelsKept.height)};
        const Placement shifted{horizontal, vertical, -covered.left, -covered.top};
        DrawArea(keeper, dib, shifted, gdi::DeviceRect{0, 0, pixelsKept.width, pixelsKept.height});
        kept.ShareMadePixels();
        drawings.Trim(kept);
    }
    kept.CopyTo(*context.surface, placement.destLeft, placement.destTop, area);
    return true;
}

void Draw(DeviceContext& context, const DibSource& dib, const Placement& placement)
{
    const gdi::DeviceRect wanted{placement.destLeft, placement.destTop,
                                 placement.destLeft + placement.horizontal.destLength,
                                 placement.destTop + placement.vertical.destLength};
    const gdi::DeviceRect area = gdi::ClipToContext(context, wanted);
    if (area.IsEmpty()) return;
    // Noted whole: pixels the source does not cover inside it stay as they
    // were, which shows the same.
    NoteWritten(context, area.left, area.top, area.right, area.bottom);
    if (!DrawKept(context, dib, placement, area)) DrawArea(context, dib, placement, area);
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
    dib.bandFirst = startScan;
    dib.bandEnd = std::min<std::int64_t>(std::int64_t{startScan} + scanLines, dib.height);
    const std::int64_t rowFirst = std::max<std::int64_t>(srcY, dib.bandFirst);
    const std::int64_t rowEnd = std::min<std::int64_t>(std::int64_t{srcY} + height, dib.bandEnd);
    const std::int64_t columnFirst = std::max<std::int64_t>(srcX, 0);
    const std::int64_t columnEnd = std::min<std::int64_t>(std::int64_t{srcX} + width, dib.width);
    if (rowEnd <= rowFirst || columnEnd <= columnFirst) return 0;

    // A 1:1 drawing is a stretch onto a rectangle of the source's own size.
    const Placement placement{StretchAxis(destX, width, srcX, width), StretchAxis(destY, height, srcY, height),
                              std::int64_t{destX} + context->origin.x, std::int64_t{destY} + context->origin.y};
    Draw(*context, dib, placement);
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

    const Placement placement{horizontal, vertical, horizontal.destStart + context->origin.x,
                              vertical.destStart + context->origin.y};
    Draw(*context, dib, placement);
    return static_cast<int>(rows);
}
