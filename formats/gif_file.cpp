// The GIF container: signature, logical screen, global color table, the canvas
// every image is drawn on, and the walk over the file's blocks.
#include <bit>
#include <cstdint>
#include <cstring>

#include "formats/gif_reader.h"
#include "formats/gif_state.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

// The canvas header is written and read through BITMAPINFOHEADER, which has
// the file's little-endian layout only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace gif_detail {

void ReadGifColorTable(BYTE* canvas, WORD count)
{
    BYTE triples[3 * 256];
    if (count > 256) count = 256;
    ReadGifField(triples, static_cast<short>(3 * count));
    RGBQUAD* colors = reinterpret_cast<RGBQUAD*>(canvas + sizeof(BITMAPINFOHEADER));
    for (WORD i = 0; i < count; ++i) {
        colors[i].rgbRed = triples[3 * i];
        colors[i].rgbGreen = triples[3 * i + 1];
        colors[i].rgbBlue = triples[3 * i + 2];
        colors[i].rgbReserved = 0;
    }
}

}  // namespace gif_detail

namespace {

using gif_detail::g_gif;

constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageIntroducer = 0x2C;
constexpr BYTE kGlobalTableFlag = 0x80;
constexpr BYTE kTableSizeBits = 0x07;
constexpr LONG kPelsPerMeter = 2953;  // about 75 per inch
// Header and a full 256-entry color table, whatever the depth.
constexpr std::uint64_t kCanvasOverhead = 1064;

// The logical screen descriptor.
struct GifScreen {
    WORD nWidth;
    WORD nHeight;
    BYTE byFlags;
};

bool OpenGifFile(LPCSTR path)
{
    OFSTRUCT info;
    g_gif.hFile = OpenFile(path, &info, OF_READ);
    return g_gif.hFile != 0 && g_gif.hFile != HFILE_ERROR;
}

void CloseGifFile()
{
    _lclose(g_gif.hFile);
    g_gif.hFile = HFILE_ERROR;
}

bool ReadGifSignature()
{
    char signature[6];
    gif_detail::ReadGifField(signature, sizeof signature);
    return std::memcmp(signature, "GIF", 3) == 0 &&
           (std::memcmp(signature + 3, "87a", 3) == 0 || std::memcmp(signature + 3, "89a", 3) == 0);
}

GifScreen ReadGifScreen()
{
    BYTE fields[7];  // width, height, flags, background index, aspect ratio
    gif_detail::ReadGifField(fields, sizeof fields);
    return GifScreen{static_cast<WORD>(fields[0] | fields[1] << 8), static_cast<WORD>(fields[2] | fields[3] << 8),
                     fields[4]};
}

// The canvas depth follows the size of the global table, present or not.
WORD GetGifCanvasDepth(BYTE screenFlags)
{
    BYTE sizeField = screenFlags & kTableSizeBits;
    if (sizeField == 0) return 1;
    return sizeField <= 3 ? 4 : 8;
}

// A moveable, zero-filled block of the canvas's size; 0 when the sizes are
// beyond what one block may hold. Sizes are worked out in 64 bits, so a
// hostile screen size cannot wrap into a small block.
HGLOBAL AllocateGifCanvas(const GifScreen& screen, WORD bitCount)
{
    const std::uint64_t stride = (static_cast<std::uint64_t>(screen.nWidth) * bitCount + 31) / 32 * 4;
    const std::uint64_t total = stride * screen.nHeight + kCanvasOverhead;
    if (total > UINT32_MAX) return nullptr;
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(total));
}

void WriteGifCanvasHeader(BYTE* canvas, const GifScreen& screen, WORD bitCount)
{
    const DWORD stride = (static_cast<DWORD>(screen.nWidth) * bitCount + 31) / 32 * 4;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = screen.nWidth;
    header.biHeight = screen.nHeight;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biSizeImage = stride * screen.nHeight;  // the allocation has shown it fits
    header.biXPelsPerMeter = kPelsPerMeter;
    header.biYPelsPerMeter = kPelsPerMeter;
    header.biClrUsed = 1u << bitCount;
    header.biClrImportant = 0;
    std::memcpy(canvas, &header, sizeof header);
}

// Each pass consumes at least one byte, so the walk ends with the file.
void WalkGifBlocks(BYTE* canvas)
{
    for (;;) {
        BYTE introducer = 0;
        if (ReadGifBytes(g_gif.hFile, &introducer, 1) != 1) return;
        switch (introducer) {
            case 0x00:  // also the terminator left behind by an end code
                break;
            case kExtensionIntroducer:
                SkipGifExtension();
                break;
            case kImageIntroducer:
                if (!ReadGifImage(canvas)) return;
                break;
            default:  // the trailer, or anything this reader does not know
                return;
        }
    }
}

}  // namespace

void SkipGifExtension()
{
    BYTE label = 0;
    ReadGifBytes(g_gif.hFile, &label, 1);
    BYTE scratch[256];
    for (;;) {
        BYTE size = 0;
        if (ReadGifBytes(g_gif.hFile, &size, 1) != 1 || size == 0) return;
        ReadGifBytes(g_gif.hFile, scratch, size);
    }
}

BOOL GetGifFileSize(LPCSTR path, SIZE* size)
{
    if (!path || !size) return FALSE;
    ResetGifInput();
    if (!OpenGifFile(path)) return FALSE;
    BOOL found = ReadGifSignature() ? TRUE : FALSE;
    if (found) {
        BYTE fields[4];
        gif_detail::ReadGifField(fields, sizeof fields);
        size->cx = static_cast<std::int16_t>(fields[0] | fields[1] << 8);
        size->cy = static_cast<std::int16_t>(fields[2] | fields[3] << 8);
    }
    CloseGifFile();
    return found;
}

HGLOBAL LoadGifFile(LPCSTR path)
{
    if (!path) return nullptr;
    ResetGifInput();
    if (!OpenGifFile(path)) return nullptr;
    if (!ReadGifSignature()) {
        CloseGifFile();
        return nullptr;
    }
    const GifScreen screen = ReadGifScreen();
    const WORD bitCount = GetGifCanvasDepth(screen.byFlags);
    HGLOBAL canvas = AllocateGifCanvas(screen, bitCount);
    if (!canvas) {
        CloseGifFile();
        return nullptr;
    }
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(canvas));
    WriteGifCanvasHeader(bytes, screen, bitCount);
    if (screen.byFlags & kGlobalTableFlag) {
        WORD count = static_cast<WORD>(2u << (screen.byFlags & kTableSizeBits));
        reinterpret_cast<BITMAPINFOHEADER*>(bytes)->biClrImportant = count;
        gif_detail::ReadGifColorTable(bytes, count);
    }
    WalkGifBlocks(bytes);
    CloseGifFile();
    GlobalUnlock(canvas);
    return canvas;
}
