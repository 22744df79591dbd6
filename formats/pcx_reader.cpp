// PCX pictures to packed DIBs. The encoded data after the 128-byte header is
// read through a 10,000-byte buffer, decoded one line (all planes of one
// picture row) at a time into static storage, and each line becomes one row
// of the block, the first line at the top.
#include "formats/pcx_reader.h"

#include <cstring>
#include <new>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kReadChunk = 10000;
constexpr int kReadBufferSize = kReadChunk + 1;  // file data in bytes 1..10,000; byte 0 is never used
constexpr int kLineBufferSize = 3002;
constexpr int kRowBufferSize = 3002;
constexpr LONG kPaletteTrailerSize = 769;  // marker byte and 256 triples
constexpr BYTE kPaletteMarker = 12;
constexpr BYTE kRunFlags = 0xC0;
constexpr BYTE kRunLengthMask = 0x3F;
constexpr int kHeaderColors = 16;

// Header offsets.
constexpr int kBitsPerPixelAt = 3;
constexpr int kLeftAt = 4;
constexpr int kTopAt = 6;
constexpr int kRightAt = 8;
constexpr int kBottomAt = 10;
constexpr int kColorMapAt = 16;
constexpr int kPlanesAt = 65;
constexpr int kBytesPerLineAt = 66;

HFILE s_hFile = HFILE_ERROR;
BYTE s_header[kHeaderSize];

// Byte source.
BYTE* s_pReadBuffer = nullptr;
short s_nFillCount = -1;
short s_nNextPos = 0;
BOOL s_bEndOfData = FALSE;

// Line decoder; the pending run and the current byte carry from one line to the next.
WORD s_nRunCount = 0;
BYTE s_byCurrent = 0;
short s_nLineLength = 0;  // planes x bytes per line of the picture being loaded
BYTE s_lineBuffer[kLineBufferSize];
BYTE s_rowBuffer[kRowBufferSize];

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

WORD HeaderWord(int offset)
{
    return ReadLittleEndian16(s_header + offset);
}

bool OpenPcxFile(LPCSTR path)
{
    OFSTRUCT info;
    s_hFile = OpenFile(path, &info, OF_READ);
    return s_hFile != 0 && s_hFile != HFILE_ERROR;
}

void ClosePcxFile()
{
    _lclose(s_hFile);
    s_hFile = HFILE_ERROR;
}

// A file too short for a whole header is not read as a picture: the header
// storage would otherwise still hold bytes of the previous file.
bool ReadPcxHeader()
{
    return _lread(s_hFile, s_header, kHeaderSize) == kHeaderSize;
}

WORD GetPcxWidth()
{
    return static_cast<WORD>(HeaderWord(kRightAt) - HeaderWord(kLeftAt) + 1);
}
WORD GetPcxHeight()
{
    return static_cast<WORD>(HeaderWord(kBottomAt) - HeaderWord(kTopAt) + 1);
}

PcxLayout GetPcxLayout()
{
    PcxLayout layout;
    layout.width = GetPcxWidth();
    layout.height = GetPcxHeight();
    layout.planes = s_header[kPlanesAt];
    layout.totalBits = static_cast<BYTE>(s_header[kBitsPerPixelAt] * layout.planes);
    layout.bytesPerLine = HeaderWord(kBytesPerLineAt);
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
// and the line and the packed row must fit their buffers.
bool IsLoadablePcx(const PcxLayout& layout)
{
    // Reversed edges would wrap to a picture of some 65,000 pixels across or down.
    if (HeaderWord(kRightAt) < HeaderWord(kLeftAt) || HeaderWord(kBottomAt) < HeaderWord(kTopAt)) return false;
    if (layout.width == 0 || layout.height == 0) return false;
    if (layout.lineLength > kLineBufferSize) return false;
    if (layout.totalBits == 8) return layout.width <= layout.lineLength;
    if (layout.totalBits != 4) return false;
    // Planes 0 to 3 each start bytes-per-line apart and must hold the width's pixels.
    return layout.planeBytes <= layout.bytesPerLine &&
           3u * layout.bytesPerLine + layout.planeBytes <= layout.lineLength &&
           4u * layout.planeBytes <= kRowBufferSize;
}

void ResetPcxState()
{
    s_nFillCount = -1;
    s_nNextPos = 0;
    s_bEndOfData = FALSE;
    s_nRunCount = 0;
    s_byCurrent = 0;  // a file without any data decodes to index 0, not to the last file's byte
}

// Delivers the next byte of the file; at the end of the data it sets the
// end-of-data flag and leaves `byte` as it was.
void ReadPcxByte(BYTE& byte)
{
    if (s_nFillCount >= s_nNextPos) {
        byte = s_pReadBuffer[s_nNextPos++];
        return;
    }
    LONG got = _lread(s_hFile, s_pReadBuffer + 1, kReadChunk);
    if (got > 0) {
        s_nFillCount = static_cast<short>(got);
        byte = s_pReadBuffer[1];
        s_nNextPos = 2;
        return;
    }
    // Nothing left: make sure the next call tries the file again instead of
    // handing out the unused byte 0 or bytes of an earlier fill.
    s_nFillCount = 0;
    s_nNextPos = 1;
    s_bEndOfData = TRUE;
}

// Decodes planes x bytes-per-line bytes into the line buffer. A run longer
// than the rest of the line stays pending for the next line. Once the data
// has ended, the rest of the picture is the byte seen last, as the byte
// source would keep repeating it; a last byte of 192 (a run of nothing)
// therefore cannot keep the decoder waiting for a byte that never comes.
void DecodePcxLine()
{
    short remaining = s_nLineLength;
    int next = 0;
    while (remaining > 0) {
        while (s_nRunCount != 0 && remaining > 0) {
            s_lineBuffer[next++] = s_byCurrent;
            --s_nRunCount;
            --remaining;
        }
        if (remaining == 0) return;
        if (s_bEndOfData) {
            std::memset(s_lineBuffer + next, s_byCurrent, static_cast<std::size_t>(remaining));
            s_nRunCount = 0;
            return;
        }
        ReadPcxByte(s_byCurrent);
        if (s_bEndOfData) continue;
        if ((s_byCurrent & kRunFlags) == kRunFlags) {
            s_nRunCount = s_byCurrent & kRunLengthMask;
            ReadPcxByte(s_byCurrent);  // the value to repeat, whatever its own top bits
        } else {
            s_lineBuffer[next++] = s_byCurrent;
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
void PackPcxPlanes(DWORD planeBytes, WORD bytesPerLine)
{
    for (DWORD j = 0; j < planeBytes; ++j) {
        DWORD packed = 0;
        for (int k = 0; k < 4; ++k)
            packed |= kPlaneSpread.entries[s_lineBuffer[k * bytesPerLine + j]] << k;
        for (int m = 0; m < 4; ++m)
            s_rowBuffer[4 * j + m] = static_cast<BYTE>(packed >> (8 * m));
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

// The 256-color palette at the end of the file, behind its marker byte.
bool ReadPcxPalette(RGBQUAD* colors)
{
    if (_llseek(s_hFile, -kPaletteTrailerSize, 2) == -1) return false;
    BYTE marker = 0;
    if (_lread(s_hFile, &marker, 1) != 1 || marker != kPaletteMarker) return false;
    for (int i = 0; i < 256; ++i) {
        BYTE rgb[3];
        if (_lread(s_hFile, rgb, 3) != 3) return false;
        SetPcxColor(colors[i], rgb);
    }
    return true;
}

bool ReadPcxColors(RGBQUAD* colors, const PcxLayout& layout)
{
    if (layout.totalBits == 8) return ReadPcxPalette(colors);
    for (int i = 0; i < kHeaderColors; ++i)
        SetPcxColor(colors[i], s_header + kColorMapAt + 3 * i);
    return true;
}

// Decodes every line, the first line of the file becoming the top block row.
void DecodePcxRows(BYTE* pixels, const PcxLayout& layout)
{
    s_nLineLength = static_cast<short>(layout.lineLength);
    for (DWORD r = 0; r < layout.height; ++r) {
        DecodePcxLine();
        BYTE* row = pixels + layout.stride * (layout.height - 1 - r);
        if (layout.totalBits == 4) {
            PackPcxPlanes(layout.planeBytes, layout.bytesPerLine);
            hmemcpy(row, s_rowBuffer, static_cast<LONG>(4 * layout.planeBytes));
        } else {
            hmemcpy(row, s_lineBuffer, layout.width);
        }
    }
}

// Fills a locked block from the open file whose header has been read; false
// when the palette is missing.
bool FillPcxDib(BYTE* bytes, const PcxLayout& layout)
{
    *reinterpret_cast<BITMAPINFOHEADER*>(bytes) =
        MakeDibHeader(layout.width, layout.height, layout.totalBits, layout.colorCount, 0);
    auto* colors = reinterpret_cast<RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    if (!ReadPcxColors(colors, layout)) return false;
    if (_llseek(s_hFile, kHeaderSize, 0) != kHeaderSize) return false;
    DecodePcxRows(reinterpret_cast<BYTE*>(colors + layout.colorCount), layout);
    return true;
}

// The block for an open file whose header has been read, or 0.
HGLOBAL BuildPcxDib()
{
    PcxLayout layout = GetPcxLayout();
    if (!IsLoadablePcx(layout)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, GetPcxDibSize(layout));
    if (!block) return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    bool filled = bytes && FillPcxDib(bytes, layout);
    if (bytes) GlobalUnlock(block);
    if (filled) return block;
    GlobalFree(block);
    return nullptr;
}

}  // namespace

BOOL GetPcxFileSize(LPCSTR path, SIZE* size)
{
    if (!OpenPcxFile(path)) return FALSE;
    bool whole = ReadPcxHeader();
    ClosePcxFile();
    if (!whole) return FALSE;
    size->cx = static_cast<std::int16_t>(GetPcxWidth());
    size->cy = static_cast<std::int16_t>(GetPcxHeight());
    return TRUE;
}

HGLOBAL LoadPcxFile(LPCSTR path)
{
    ResetPcxState();
    s_pReadBuffer = new (std::nothrow) BYTE[kReadBufferSize]();
    if (!s_pReadBuffer) return nullptr;
    HGLOBAL block = nullptr;
    if (OpenPcxFile(path)) {
        if (ReadPcxHeader()) block = BuildPcxDib();
        ClosePcxFile();
    }
    delete[] s_pReadBuffer;
    s_pReadBuffer = nullptr;
    return block;
}
