// PCX pictures to packed DIBs. The encoded data after the 128-byte header is
// decoded one line (all planes of one picture row) at a time from the file's
// bytes, and each line becomes one row of the block, the first line at the
// top. Each call keeps its state in its own context. Before the block is
// allocated the reader knows that a 256-color file has its palette and that
// the file is long enough for the rows it declares at the longest runs.
#include "formats/pcx_reader.h"

#include <cstring>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kLineBufferSize = 3002;
constexpr int kRowBufferSize = 3002;
constexpr LONG kPaletteTrailerSize = 769;  // marker byte and 256 triples
constexpr BYTE kPaletteMarker = 12;
constexpr BYTE kManufacturer = 10;
constexpr BYTE kRunFlags = 0xC0;
constexpr BYTE kRunLengthMask = 0x3F;
// The most decoded bytes two bytes of data stand for: a run of 63.
constexpr std::uint64_t kLongestRun = kRunLengthMask;
constexpr int kHeaderColors = 16;

// Header offsets.
constexpr int kManufacturerAt = 0;
constexpr int kBitsPerPixelAt = 3;
constexpr int kLeftAt = 4;
constexpr int kTopAt = 6;
constexpr int kRightAt = 8;
constexpr int kBottomAt = 10;
constexpr int kColorMapAt = 16;
constexpr int kPlanesAt = 65;
constexpr int kBytesPerLineAt = 66;

// One load's working state.
struct PcxContext {
    explicit PcxContext(CPictureInput& file) : input(file) {}
    CPictureInput& input;
    BYTE header[kHeaderSize] = {};

    // Byte source: the end of the data is the end of the file, or the palette.
    DWORD nDataEnd = 0;
    bool bEndOfData = false;

    // Line decoder; the pending run and the current byte carry from one line to the next.
    WORD nRunCount = 0;
    BYTE byCurrent = 0;     // a file without any data decodes to index 0
    short nLineLength = 0;  // planes x bytes per line of the picture being loaded
    BYTE lineBuffer[kLineBufferSize] = {};
    BYTE rowBuffer[kRowBufferSize] = {};

    WORD HeaderWord(int offset) const { return ReadLittleEndian16(header + offset); }
};

// What the loader takes from the header.
struct PcxLayout {
    WORD width;
    WORD height;
    BYTE totalBits;  // bits per pixel x planes, kept to 8 bits
    BYTE planes;
    WORD bytesPerLine;
    DWORD lineLength;  // decoded bytes per picture row, all planes
    DWORD planeBytes;  // bytes of one plane that hold the width's pixels (16 colors)
    DWORD stride;      // bytes per block row
    DWORD colorCount;
};

// A file too short for a whole header is not read as a picture.
bool ReadPcxHeader(PcxContext& pcx)
{
    return pcx.input.ReadAt(0, pcx.header, kHeaderSize);
}

WORD GetPcxWidth(const PcxContext& pcx)
{
    return static_cast<WORD>(pcx.HeaderWord(kRightAt) - pcx.HeaderWord(kLeftAt) + 1);
}
WORD GetPcxHeight(const PcxContext& pcx)
{
    return static_cast<WORD>(pcx.HeaderWord(kBottomAt) - pcx.HeaderWord(kTopAt) + 1);
}

PcxLayout GetPcxLayout(const PcxContext& pcx)
{
    PcxLayout layout;
    layout.width = GetPcxWidth(pcx);
    layout.height = GetPcxHeight(pcx);
    layout.planes = pcx.header[kPlanesAt];
    layout.totalBits = static_cast<BYTE>(pcx.header[kBitsPerPixelAt] * layout.planes);
    layout.bytesPerLine = pcx.HeaderWord(kBytesPerLineAt);
    layout.lineLength = static_cast<DWORD>(layout.planes) * layout.bytesPerLine;
    layout.planeBytes = (static_cast<DWORD>(layout.width) + 7) / 8;
    layout.stride = static_cast<DWORD>(DibRowStride(layout.width, layout.totalBits));
    // Only the depths with a row decoding get a table; any other total is
    // refused before the count is used, and may be far too wide to shift by.
    layout.colorCount = layout.totalBits <= 8 ? 1u << layout.totalBits : 0;
    return layout;
}

// Only 16 and 256 colors have a row decoding; the totals between them would
// give blocks whose rows hold nothing, so they are refused with the rest.
// Every byte a row is built from must lie in the decoded line of that row,
// and the line and the packed row must fit their buffers. None when the
// header describes a picture this reader loads, else why not.
PictureProblem CheckPcxLayout(const PcxContext& pcx, const PcxLayout& layout)
{
    // Reversed edges would wrap to a picture of some 65,000 pixels across or down.
    if (pcx.HeaderWord(kRightAt) < pcx.HeaderWord(kLeftAt) || pcx.HeaderWord(kBottomAt) < pcx.HeaderWord(kTopAt))
        return PictureProblem::Damaged;
    if (layout.width == 0 || layout.height == 0) return PictureProblem::Damaged;
    if (layout.lineLength > kLineBufferSize) return PictureProblem::Unsupported;
    if (layout.totalBits == 8)
        return layout.width <= layout.lineLength ? PictureProblem::None : PictureProblem::Damaged;
    if (layout.totalBits != 4) return PictureProblem::Unsupported;
    // Planes 0 to 3 each start bytes-per-line apart and must hold the width's pixels.
    // Four bits in fewer planes is a layout of its own, which this reader has no decoding for.
    if (layout.planeBytes > layout.bytesPerLine || 3u * layout.bytesPerLine + layout.planeBytes > layout.lineLength)
        return layout.planes == 4 ? PictureProblem::Damaged : PictureProblem::Unsupported;
    return 4u * layout.planeBytes <= kRowBufferSize ? PictureProblem::None : PictureProblem::Unsupported;
}

// Delivers the next byte of the data; at its end it sets the end-of-data
// flag and leaves `byte` as it was.
void ReadPcxByte(PcxContext& pcx, BYTE& byte)
{
    if (pcx.input.Position() < pcx.nDataEnd) {
        byte = pcx.input.TakeByte();
        return;
    }
    pcx.bEndOfData = true;
}

// Decodes planes x bytes-per-line bytes into the line buffer. A run longer
// than the rest of the line stays pending for the next line. Once the data
// has ended, the rest of the picture is the byte seen last, as the byte
// source would keep repeating it; a last byte of 192 (a run of nothing)
// therefore cannot keep the decoder waiting for a byte that never comes.
void DecodePcxLine(PcxContext& pcx)
{
    short remaining = pcx.nLineLength;
    int next = 0;
    while (remaining > 0) {
        while (pcx.nRunCount != 0 && remaining > 0) {
            pcx.lineBuffer[next++] = pcx.byCurrent;
            --pcx.nRunCount;
            --remaining;
        }
        if (remaining == 0) return;
        if (pcx.bEndOfData) {
            std::memset(pcx.lineBuffer + next, pcx.byCurrent, static_cast<std::size_t>(remaining));
            pcx.nRunCount = 0;
            return;
        }
        ReadPcxByte(pcx, pcx.byCurrent);
        if (pcx.bEndOfData) continue;
        if ((pcx.byCurrent & kRunFlags) == kRunFlags) {
            pcx.nRunCount = pcx.byCurrent & kRunLengthMask;
            ReadPcxByte(pcx, pcx.byCurrent);  // the value to repeat, whatever its own top bits
        } else {
            pcx.lineBuffer[next++] = pcx.byCurrent;
            --remaining;
        }
    }
}

// The four output bytes one byte of plane 0 contributes: output byte m takes
// source bit 7 - 2m as its bit 4 (left pixel) and bit 6 - 2m as its bit 0
// (right pixel). Plane k contributes the same pattern shifted left by k.
constexpr DWORD SpreadPlaneByte(BYTE source)
{
    DWORD spread = 0;
    for (int m = 0; m < 4; ++m) {
        DWORD left = (source >> (7 - 2 * m)) & 1u;
        DWORD right = (source >> (6 - 2 * m)) & 1u;
        spread |= ((left << 4) | right) << (8 * m);
    }
    return spread;
}

struct PlaneSpreadTable {
    DWORD entries[256];
    constexpr PlaneSpreadTable() : entries()
    {
        for (int value = 0; value < 256; ++value)
            entries[value] = SpreadPlaneByte(static_cast<BYTE>(value));
    }
};
constexpr PlaneSpreadTable kPlaneSpread;

// Packs planes 0 to 3 of the decoded line into 4-bit pixels in the row
// buffer, two pixels a byte, left pixel in the high nibble, plane k giving
// bit k of a pixel's color index.
void PackPcxPlanes(PcxContext& pcx, DWORD planeBytes, WORD bytesPerLine)
{
    for (DWORD j = 0; j < planeBytes; ++j) {
        DWORD packed = 0;
        for (int k = 0; k < 4; ++k)
            packed |= kPlaneSpread.entries[pcx.lineBuffer[k * bytesPerLine + j]] << k;
        for (int m = 0; m < 4; ++m)
            pcx.rowBuffer[4 * j + m] = static_cast<BYTE>(packed >> (8 * m));
    }
}

DWORD GetPcxDibSize(const PcxLayout& layout)
{
    return sizeof(BITMAPINFOHEADER) + layout.colorCount * sizeof(RGBQUAD) + layout.stride * layout.height;
}

void SetPcxColor(RGBQUAD& color, const BYTE* rgb)
{
    color.rgbRed = rgb[0];
    color.rgbGreen = rgb[1];
    color.rgbBlue = rgb[2];
    color.rgbReserved = 0;
}

// The 256-color palette at the end of the file, behind its marker byte;
// null when the file has none.
const BYTE* FindPcxPalette(const PcxContext& pcx)
{
    const DWORD length = pcx.input.Length();
    if (length < kHeaderSize + kPaletteTrailerSize) return nullptr;
    const BYTE* trailer = pcx.input.Bytes() + length - kPaletteTrailerSize;
    return trailer[0] == kPaletteMarker ? trailer + 1 : nullptr;
}

bool ReadPcxPalette(PcxContext& pcx, RGBQUAD* colors)
{
    const BYTE* palette = FindPcxPalette(pcx);
    if (!palette) return false;
    for (int i = 0; i < 256; ++i)
        SetPcxColor(colors[i], palette + 3 * i);
    return true;
}

bool ReadPcxColors(PcxContext& pcx, RGBQUAD* colors, const PcxLayout& layout)
{
    if (layout.totalBits == 8) return ReadPcxPalette(pcx, colors);
    for (int i = 0; i < kHeaderColors; ++i)
        SetPcxColor(colors[i], pcx.header + kColorMapAt + 3 * i);
    return true;
}

// Decodes every line, the first line of the file becoming the top block row.
void DecodePcxRows(PcxContext& pcx, BYTE* pixels, const PcxLayout& layout)
{
    pcx.nLineLength = static_cast<short>(layout.lineLength);
    for (DWORD r = 0; r < layout.height; ++r) {
        DecodePcxLine(pcx);
        BYTE* row = pixels + layout.stride * (layout.height - 1 - r);
        if (layout.totalBits == 4) {
            PackPcxPlanes(pcx, layout.planeBytes, layout.bytesPerLine);
            hmemcpy(row, pcx.rowBuffer, static_cast<LONG>(4 * layout.planeBytes));
        } else {
            hmemcpy(row, pcx.lineBuffer, layout.width);
        }
    }
}

// Fills a locked block from the open file whose header has been read; false
// when the palette is missing.
bool FillPcxDib(PcxContext& pcx, BYTE* bytes, const PcxLayout& layout)
{
    *reinterpret_cast<BITMAPINFOHEADER*>(bytes) =
        MakeDibHeader(layout.width, layout.height, layout.totalBits, layout.colorCount, 0);
    auto* colors = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    if (!ReadPcxColors(pcx, colors, layout)) return false;
    if (pcx.input.Seek(kHeaderSize) != kHeaderSize) return false;
    DecodePcxRows(pcx, reinterpret_cast<BYTE*>(colors + layout.colorCount), layout);
    return true;
}

// What keeps a picture whose header this reader takes from being loaded
// before anything is allocated: a 256-color file without its palette, a
// file too short for its rows at the longest runs, a block over the limit.
PictureProblem CheckPcxData(PcxContext& pcx, const PcxLayout& layout, const PictureRequest& request)
{
    if (layout.totalBits == 8 && !FindPcxPalette(pcx)) return PictureProblem::Damaged;
    pcx.nDataEnd = pcx.input.Length() - (layout.totalBits == 8 ? kPaletteTrailerSize : 0);
    const std::uint64_t data = pcx.nDataEnd - kHeaderSize;
    const std::uint64_t decoded = static_cast<std::uint64_t>(layout.lineLength) * layout.height;
    if (!PcxDataCanHold(data, decoded)) return PictureProblem::EndsInsideData;
    if (!FitsBlockLimit(GetPcxDibSize(layout), request)) return PictureProblem::TooLarge;
    return PictureProblem::None;
}

// The block for a file whose header has been read, or 0 with the reason in
// `problem`.
HGLOBAL BuildPcxDib(PcxContext& pcx, const PictureRequest& request, PictureProblem& problem)
{
    const PcxLayout layout = GetPcxLayout(pcx);
    problem = CheckPcxLayout(pcx, layout);
    if (problem != PictureProblem::None) {
        // Without the maker's byte the header was never a PCX header.
        if (pcx.header[kManufacturerAt] != kManufacturer) problem = PictureProblem::NotAPicture;
        return nullptr;
    }
    problem = CheckPcxData(pcx, layout, request);
    if (problem != PictureProblem::None || request.sizeOnly) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, GetPcxDibSize(layout));
    if (!block) {
        problem = PictureProblem::TooLarge;
        return nullptr;
    }
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    const bool filled = bytes && FillPcxDib(pcx, bytes, layout);
    if (bytes) GlobalUnlock(block);
    if (filled) {
        problem = pcx.bEndOfData ? PictureProblem::EndsInsideData : PictureProblem::None;
        return block;
    }
    GlobalFree(block);
    problem = PictureProblem::Damaged;  // a 256-color picture without its palette
    return nullptr;
}

}  // namespace

bool IsPcxContent(const BYTE* head, DWORD length)
{
    return length >= 1 && head[0] == kManufacturer;
}

PictureRead ReadPcxPicture(CPictureInput& file, const PictureRequest& request)
{
    PcxContext pcx(file);
    if (!ReadPcxHeader(pcx)) {
        const bool marked = file.Length() > 0 && file.Bytes()[kManufacturerAt] == kManufacturer;
        return RefusedPicture(marked ? PictureProblem::EndsInsideData : PictureProblem::NotAPicture);
    }
    PictureRead read;
    read.format = "PCX";
    read.measured = true;
    read.width = GetPcxWidth(pcx);
    read.height = GetPcxHeight(pcx);
    PictureProblem problem = PictureProblem::None;
    read.dib = BuildPcxDib(pcx, request, problem);
    read.problem = problem;
    return read;
}

bool PcxDataCanHold(std::uint64_t dataBytes, std::uint64_t decodedBytes)
{
    return decodedBytes <= (dataBytes + 1) / 2 * kLongestRun;
}

BOOL GetPcxFileSize(LPCSTR path, SIZE* size)
{
    if (!size) return FALSE;
    return MeasurePictureWith(path, kHeaderSize, ReadPcxPicture, PictureRequest{}, size);
}

HGLOBAL LoadPcxFile(LPCSTR path, PictureProblem* problem)
{
    return LoadPictureWith(path, ReadPcxPicture, PictureRequest{}, problem);
}
