// One image descriptor of a GIF file: its color table, its pixel buffer, and
// where its rows land on the canvas.
#include <cstdint>

#include "formats/gif_state.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

using gif_detail::g_gif;

constexpr BYTE kLocalTableFlag = 0x80;
constexpr BYTE kInterlaceFlag = 0x40;
constexpr BYTE kTableSizeBits = 0x07;
constexpr DWORD kPixelSlack = 256;

struct GifImage {
    WORD nLeft;
    WORD nTop;
    WORD nWidth;
    WORD nHeight;
    BYTE byFlags;
};

GifImage ReadGifImageDescriptor()
{
    BYTE fields[9];
    gif_detail::ReadGifField(fields, sizeof fields);
    auto word = [&fields](int at) { return static_cast<WORD>(fields[at] | fields[at + 1] << 8); };
    return GifImage{word(0), word(2), word(4), word(6), fields[8]};
}

// A local table replaces the canvas colors, also under what earlier images
// stored; it must fit the canvas depth.
bool ReadGifLocalTable(BYTE* canvas, const GifImage& image)
{
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(canvas);
    if (!(image.byFlags & kLocalTableFlag)) return header->biClrImportant != 0;
    WORD count = static_cast<WORD>(2u << (image.byFlags & kTableSizeBits));
    if (count > (1u << header->biBitCount)) return false;
    header->biClrImportant = count;
    gif_detail::ReadGifColorTable(canvas, count);
    return true;
}

// Entry k is the decoded row that holds image row k, in the four passes of an
// interlaced image.
void FillGifInterlaceTable(WORD* table, WORD height)
{
    static const struct {
        DWORD start;
        DWORD step;
    } kPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    WORD position = 0;
    for (const auto& pass : kPasses) {
        for (DWORD row = pass.start; row < height; row += pass.step)
            table[row] = position++;
    }
}

// Where the image's rows go once it is cut to the canvas.
struct GifPlacement {
    DWORD nLeft;   // aligned to a whole canvas byte
    DWORD nRows;   // image rows stored
    DWORD nCount;  // pixels stored of each row
    BYTE* pFirst;  // canvas row that receives the last stored image row
};

// False when nothing of the image shows: it lies wholly below or to the right
// of the canvas, or it has no rows or columns.
bool PlaceGifImage(BYTE* canvas, const GifImage& image, GifPlacement& place)
{
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(canvas);
    const DWORD canvasWidth = static_cast<DWORD>(header->biWidth);
    const DWORD canvasHeight = static_cast<DWORD>(header->biHeight);
    const DWORD bitCount = header->biBitCount;
    const DWORD stride = (canvasWidth * bitCount + 31) / 32 * 4;

    place.nLeft = image.nLeft * bitCount / 8 * 8 / bitCount;
    const DWORD top = image.nTop;
    if (top + image.nHeight > canvasHeight) {
        if (top >= canvasHeight) return false;
        place.nRows = canvasHeight - top;
    } else {
        place.nRows = image.nHeight;
    }
    if (place.nLeft + image.nWidth > canvasWidth) {
        if (place.nLeft >= canvasWidth) return false;
        place.nCount = canvasWidth - place.nLeft;
    } else {
        place.nCount = image.nWidth;
    }
    if (place.nRows == 0 || place.nCount == 0) return false;  // nothing of it shows
    BYTE* rows = canvas + sizeof(BITMAPINFOHEADER) + 4 * header->biClrUsed;
    place.pFirst =
        rows + static_cast<std::size_t>(canvasHeight - place.nRows - top) * stride + place.nLeft * bitCount / 8;
    return true;
}

// Stores the placed rows bottom-up. False only when the interlace table
// cannot be allocated.
bool StoreGifImage(BYTE* canvas, const GifImage& image)
{
    GifPlacement place;
    if (!PlaceGifImage(canvas, image, place)) return true;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(canvas);
    const WORD bitCount = header->biBitCount;
    const std::size_t stride = (static_cast<DWORD>(header->biWidth) * bitCount + 31) / 32 * 4;

    HGLOBAL rowTable = nullptr;
    WORD* sourceRows = nullptr;
    if (image.byFlags & kInterlaceFlag) {
        rowTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * static_cast<DWORD>(image.nHeight));
        if (!rowTable) return false;
        sourceRows = static_cast<WORD*>(GlobalLock(rowTable));
        FillGifInterlaceTable(sourceRows, image.nHeight);
    }
    BYTE* destination = place.pFirst;
    for (DWORD k = place.nRows; k-- > 0;) {
        WORD source = sourceRows ? sourceRows[k] : static_cast<WORD>(k);
        StoreGifRow(destination, source, image.nWidth, static_cast<WORD>(place.nCount), bitCount);
        destination += stride;
    }
    if (rowTable) {
        GlobalUnlock(rowTable);
        GlobalFree(rowTable);
    }
    return true;
}

}  // namespace

BOOL ReadGifImage(BYTE* canvas)
{
    GifImage image = ReadGifImageDescriptor();
    if (!ReadGifLocalTable(canvas, image)) return FALSE;

    // At most 65,535 x 65,535 + 256 bytes, which fits 32 bits; the block
    // limit refuses sizes that large.
    std::uint64_t bytes = static_cast<std::uint64_t>(image.nWidth) * image.nHeight + kPixelSlack;
    HGLOBAL pixels = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    if (!pixels) return FALSE;
    g_gif.pPixels = static_cast<BYTE*>(GlobalLock(pixels));
    g_gif.cbPixels = static_cast<DWORD>(bytes);

    bool stored = DecodeGifLzw(image.nWidth, image.nHeight) && StoreGifImage(canvas, image);

    g_gif.pPixels = nullptr;
    g_gif.cbPixels = 0;
    GlobalUnlock(pixels);
    GlobalFree(pixels);
    return stored ? TRUE : FALSE;
}
