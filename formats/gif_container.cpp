// The GIF container: the byte source, signature, logical screen, color
// tables, the canvas every image is drawn on, the walk over the file's
// blocks, and where each image's rows land on the canvas.
//
// A picture is whole when every image in it was decoded to its last pixel:
// the parts of an image off the canvas are cut away, and what follows the
// last whole image (no trailer, zero bytes, a stray byte) is not looked at,
// as other programs do. Only an image whose data end before its pixels, or
// whose codes are broken, makes the picture damaged or cut short.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "formats/gif_context.h"
#include "formats/gif_reader.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

// The canvas header is read back through BITMAPINFOHEADER, which has the
// file's little-endian layout only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace gif_detail {

short GifByteSource::Read(void* destination, short count)
{
    if (count <= 0) return 0;
    const DWORD copied = m_input.Read(destination, static_cast<DWORD>(count));
    if (copied < static_cast<DWORD>(count)) m_ranShort = true;
    return static_cast<short>(copied);
}

void GifByteSource::ReadField(void* destination, short count)
{
    if (count <= 0) return;
    std::memset(destination, 0, static_cast<std::size_t>(count));
    Read(destination, count);
}

}  // namespace gif_detail

namespace {

using gif_detail::GifContext;
using gif_detail::GifDataEnd;
using gif_detail::GifPixels;

constexpr BYTE kExtensionIntroducer = 0x21;
constexpr BYTE kImageIntroducer = 0x2C;
constexpr BYTE kTrailer = 0x3B;
constexpr BYTE kTableFlag = 0x80;  // in the screen's and in an image's flags
constexpr BYTE kInterlaceFlag = 0x40;
constexpr BYTE kTableSizeBits = 0x07;
constexpr LONG kPelsPerMeter = 2953;  // about 75 per inch
// Header and a full 256-entry color table, whatever the depth.
constexpr std::uint64_t kCanvasOverhead = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
constexpr DWORD kPixelSlack = 256;

// The logical screen descriptor.
struct GifScreen {
    WORD width;
    WORD height;
    BYTE flags;
};

// An image descriptor.
struct GifImage {
    WORD left;
    WORD top;
    WORD width;
    WORD height;
    BYTE flags;
};

// The canvas a load draws on, locked, with the fields of its header the walk
// looks at.
struct GifCanvas {
    BYTE* bytes;
    DWORD width;
    DWORD height;
    WORD bitCount;
    bool hasColors;  // a global or an earlier local table set its colors
    bool sawImage;
    bool sawWholeImage;  // an image was decoded to its last pixel
    BITMAPINFOHEADER& Header() const { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes); }
    std::size_t Stride() const { return static_cast<std::size_t>(DibRowStride(width, bitCount)); }
    BYTE* Rows() const { return bytes + sizeof(BITMAPINFOHEADER) + 4 * Header().biClrUsed; }
};

bool ReadSignature(GifContext& context)
{
    char signature[6];
    context.input.ReadField(signature, sizeof signature);
    return std::memcmp(signature, "GIF", 3) == 0 &&
           (std::memcmp(signature + 3, "87a", 3) == 0 || std::memcmp(signature + 3, "89a", 3) == 0);
}

GifScreen ReadScreen(GifContext& context)
{
    BYTE fields[7];  // width, height, flags, background index, aspect ratio
    context.input.ReadField(fields, sizeof fields);
    return GifScreen{ReadLittleEndian16(fields), ReadLittleEndian16(fields + 2), fields[4]};
}

GifImage ReadImageDescriptor(GifContext& context)
{
    BYTE fields[9];
    context.input.ReadField(fields, sizeof fields);
    return GifImage{ReadLittleEndian16(fields), ReadLittleEndian16(fields + 2), ReadLittleEndian16(fields + 4),
                    ReadLittleEndian16(fields + 6), fields[8]};
}

// Reads `count` red-green-blue entries of a color table into the canvas's
// color entries 0, 1, ...; the canvas has room for 256.
void ReadColorTable(GifContext& context, GifCanvas& canvas, WORD count)
{
    BYTE triples[3 * 256];
    count = std::min<WORD>(count, 256);
    context.input.ReadField(triples, static_cast<short>(3 * count));
    RGBQUAD* colors = reinterpret_cast<RGBQUAD*>(canvas.bytes + sizeof(BITMAPINFOHEADER));
    for (WORD i = 0; i < count; ++i)
        colors[i] = RGBQUAD{triples[3 * i + 2], triples[3 * i + 1], triples[3 * i], 0};
    canvas.Header().biClrImportant = count;
    canvas.hasColors = true;
}

// The canvas depth follows the size of the global table, present or not.
WORD GetCanvasDepth(BYTE screenFlags)
{
    const BYTE sizeField = screenFlags & kTableSizeBits;
    if (sizeField == 0) return 1;
    return sizeField <= 3 ? 4 : 8;
}

// The canvas's block size, worked out in 64 bits so that a hostile screen
// size cannot wrap into a small block.
std::uint64_t CanvasBytes(const GifScreen& screen, WORD bitCount)
{
    return DibRowStride(screen.width, bitCount) * screen.height + kCanvasOverhead;
}

void SkipExtension(GifContext& context)
{
    BYTE label = 0;
    context.input.Read(&label, 1);
    BYTE scratch[256];
    for (;;) {
        BYTE size = 0;
        if (context.input.Read(&size, 1) != 1 || size == 0) return;
        context.input.Read(scratch, size);
    }
}

// A local table replaces the canvas colors, also under what earlier images
// stored; it must fit the canvas depth.
bool ReadLocalTable(GifContext& context, GifCanvas& canvas, const GifImage& image)
{
    if (!(image.flags & kTableFlag)) return canvas.hasColors;
    const WORD count = static_cast<WORD>(2u << (image.flags & kTableSizeBits));
    if (count > (1u << canvas.bitCount)) return false;
    ReadColorTable(context, canvas, count);
    return true;
}

// Entry k is the decoded row that holds image row k, in the four passes of an
// interlaced image.
void FillInterlaceTable(WORD* table, WORD height)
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
    DWORD left;    // aligned to a whole canvas byte
    DWORD rows;    // image rows stored
    DWORD count;   // pixels stored of each row
    BYTE* bottom;  // canvas row that receives the last stored image row
};

// False when nothing of the image shows: it lies wholly below or to the right
// of the canvas, or it has no rows or columns.
bool PlaceImage(const GifCanvas& canvas, const GifImage& image, GifPlacement& place)
{
    const DWORD bitCount = canvas.bitCount;
    place.left = image.left * bitCount / 8 * 8 / bitCount;
    const DWORD top = image.top;
    if (top >= canvas.height || place.left >= canvas.width) return false;
    place.rows = std::min<DWORD>(image.height, canvas.height - top);
    place.count = std::min<DWORD>(image.width, canvas.width - place.left);
    if (place.rows == 0 || place.count == 0) return false;
    place.bottom = canvas.Rows() + static_cast<std::size_t>(canvas.height - place.rows - top) * canvas.Stride() +
                   place.left * bitCount / 8;
    return true;
}

// Stores the placed rows bottom-up. False only when the interlace table
// cannot be allocated.
bool StoreImage(const GifCanvas& canvas, const GifImage& image, const GifPixels& pixels)
{
    GifPlacement place;
    if (!PlaceImage(canvas, image, place)) return true;

    HGLOBAL rowTable = nullptr;
    WORD* sourceRows = nullptr;
    if (image.flags & kInterlaceFlag) {
        rowTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * static_cast<DWORD>(image.height));
        if (!rowTable) return false;
        sourceRows = static_cast<WORD*>(GlobalLock(rowTable));
        FillInterlaceTable(sourceRows, image.height);
    }
    const std::size_t stride = canvas.Stride();
    BYTE* destination = place.bottom;
    for (DWORD k = place.rows; k-- > 0;) {
        const WORD source = sourceRows ? sourceRows[k] : static_cast<WORD>(k);
        gif_detail::StoreGifRow(destination, pixels, source, image.width, static_cast<WORD>(place.count),
                                canvas.bitCount);
        destination += stride;
    }
    if (rowTable) {
        GlobalUnlock(rowTable);
        GlobalFree(rowTable);
    }
    return true;
}

// What an image's data ending tells about the file.
void ReportDataEnd(GifContext& context, GifDataEnd end)
{
    switch (end) {
        case GifDataEnd::Complete:
            break;
        case GifDataEnd::EndedEarly:
        case GifDataEnd::Invalid:
            context.Report(PictureProblem::Damaged);
            break;
        case GifDataEnd::Unfinished:
            context.Report(context.input.RanShort() ? PictureProblem::EndsInsideData : PictureProblem::Damaged);
            break;
    }
}

// Handles one image descriptor (its introducer has been read). False ends the
// walk over the blocks.
bool ReadImage(GifContext& context, GifCanvas& canvas)
{
    canvas.sawImage = true;
    const GifImage image = ReadImageDescriptor(context);
    if (context.input.RanShort()) {
        context.Report(PictureProblem::EndsInsideData);
        return false;
    }
    if (!ReadLocalTable(context, canvas, image)) {
        context.Report(context.input.RanShort() ? PictureProblem::EndsInsideData : PictureProblem::Unsupported);
        return false;
    }
    // The pixels the rest of the file can stand for bound the buffer: a
    // small file that declares a huge image ends long before it.
    const std::uint64_t area = static_cast<std::uint64_t>(image.width) * image.height;
    if (area > gif_detail::MostGifPixels(context.input.Remaining())) {
        context.Report(PictureProblem::EndsInsideData);
        return false;
    }
    // At most 65,535 x 65,535 + 256 bytes, which fits 32 bits; the block
    // limit refuses sizes that large.
    const std::uint64_t bytes = area + kPixelSlack;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    if (!block) {
        context.Report(PictureProblem::TooLarge);
        return false;
    }
    const GifPixels pixels{static_cast<BYTE*>(GlobalLock(block)), static_cast<DWORD>(bytes)};
    const GifDataEnd end = gif_detail::DecodeGifData(context, pixels, image.width, image.height);
    ReportDataEnd(context, end);
    const bool decoded = end == GifDataEnd::Complete || end == GifDataEnd::EndedEarly;
    const bool stored = decoded && StoreImage(canvas, image, pixels);
    if (end == GifDataEnd::Complete && stored && !context.input.RanShort()) canvas.sawWholeImage = true;
    if (decoded && !stored) context.Report(PictureProblem::TooLarge);
    GlobalUnlock(block);
    GlobalFree(block);
    return stored;
}

// Each pass consumes at least one byte, so the walk ends with the file.
// After a whole image, the end of the file or a byte that begins no block
// ends the walk as the trailer does.
void WalkBlocks(GifContext& context, GifCanvas& canvas)
{
    for (;;) {
        BYTE introducer = 0;
        if (context.input.Read(&introducer, 1) != 1) {
            if (!canvas.sawWholeImage) context.Report(PictureProblem::EndsInsideData);
            return;
        }
        switch (introducer) {
            case 0x00:  // also the terminator left behind by an end code
                break;
            case kExtensionIntroducer:
                SkipExtension(context);
                break;
            case kImageIntroducer:
                if (!ReadImage(context, canvas)) return;
                break;
            case kTrailer:
                if (!canvas.sawImage) context.Report(PictureProblem::Damaged);  // no image data at all
                return;
            default:  // not a block of a GIF file
                if (!canvas.sawWholeImage) context.Report(PictureProblem::Damaged);
                return;
        }
    }
}

// Draws the whole file onto a new canvas; 0 when the canvas cannot be had.
HGLOBAL ReadCanvas(GifContext& context, const GifScreen& screen, const PictureRequest& request)
{
    const WORD bitCount = GetCanvasDepth(screen.flags);
    const std::uint64_t bytes = CanvasBytes(screen, bitCount);
    if (!FitsBlockLimit(bytes, request)) {
        context.Report(PictureProblem::TooLarge);
        return nullptr;
    }
    // A file too short to stand for the canvas's pixels ends before them.
    if (static_cast<std::uint64_t>(screen.width) * screen.height > gif_detail::MostGifPixels(context.input.Remaining())) {
        context.Report(PictureProblem::EndsInsideData);
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    if (!block) {
        context.Report(PictureProblem::TooLarge);
        return nullptr;
    }
    GifCanvas canvas{static_cast<BYTE*>(GlobalLock(block)), screen.width, screen.height, bitCount, false, false,
                     false};
    canvas.Header() = MakeDibHeader(screen.width, screen.height, bitCount, DWORD{1} << bitCount, kPelsPerMeter);
    if (screen.flags & kTableFlag)
        ReadColorTable(context, canvas, static_cast<WORD>(2u << (screen.flags & kTableSizeBits)));
    WalkBlocks(context, canvas);
    GlobalUnlock(block);
    return block;
}

}  // namespace

bool IsGifContent(const BYTE* head, DWORD length)
{
    return length >= 6 && std::memcmp(head, "GIF", 3) == 0 &&
           (std::memcmp(head + 3, "87a", 3) == 0 || std::memcmp(head + 3, "89a", 3) == 0);
}

PictureRead ReadGifPicture(CPictureInput& file, const PictureRequest& request)
{
    GifContext context(file);
    if (!ReadSignature(context)) return RefusedPicture(PictureProblem::NotAPicture);
    const GifScreen screen = ReadScreen(context);
    PictureRead read;
    read.format = "GIF";
    read.measured = true;
    read.width = screen.width;
    read.height = screen.height;
    if (request.sizeOnly) return read;
    read.dib = ReadCanvas(context, screen, request);
    read.problem = context.problem;
    return read;
}

BOOL GetGifFileSize(LPCSTR path, SIZE* size)
{
    if (!size) return FALSE;
    return MeasurePictureWith(path, 10, ReadGifPicture, PictureRequest{}, size);
}

HGLOBAL LoadGifFile(LPCSTR path, PictureProblem* problem)
{
    return LoadPictureWith(path, ReadGifPicture, PictureRequest{}, problem);
}
