// The DIB file reader. The information header is read at its fixed offset
// 14. Where the file header can be trusted ("BM", and a bfOffBits inside the
// file and past the color table the file holds) the rows are read from
// bfOffBits and a biClrUsed below 2^bits gives the length of the file's
// table; the block's table is then completed with black entries. Any other
// file is read the plain way: the full table of 2^bits entries right after
// the header, and the rows right after the table, whatever the file header
// says. The block's biClrUsed, biClrImportant and biSizeImage describe the
// block as built.
//
// The reader works on the file's bytes, read once by its caller. A file
// that ends inside the header, the color table or the rows is not loadable:
// the rows are uncompressed, so a file shorter than its rows is told from
// its length before any block is allocated. Top-down pictures (negative
// height) and negative widths are refused, as is any picture whose block
// would exceed the global block limit or the caller's.
#include "dib/dib_file.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "picture/picture_input.h"
#include "platform/kernel/kernel.h"

// The block holds the header exactly as the file has it, and is read through
// BITMAPINFOHEADER: both are little-endian only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr DWORD kInfoHeaderOffset = 14;
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

bool HasInfoHeader(CPictureInput& file)
{
    BYTE size[4];
    return file.ReadAt(kInfoHeaderOffset, size, sizeof size) && ReadLittleEndian32(size) == kInfoHeaderSize;
}

// Bit counts other programs can open as well; 0, 3, 5, 6 and 7 make files
// nothing else reads.
bool IsLoadableBitCount(WORD bitCount)
{
    return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// Entries of the block's color table: 2^bits up to 8 bits, none for 24.
DWORD BlockColorCount(WORD bitCount)
{
    return bitCount == 24 ? 0 : DWORD{1} << bitCount;
}

// Where the color table and the rows lie in the file.
struct FileLayout {
    DWORD tableEntries = 0;  // entries the file holds; the block's other entries stay black
    DWORD rowsOffset = 0;
};

// The plain layout: the full table right after the header, the rows right
// after it. With a file header that can be trusted, its bfOffBits and a
// shorter table that biClrUsed gives.
FileLayout LayoutOf(CPictureInput& file, const BITMAPINFOHEADER& header)
{
    const DWORD fullTable = BlockColorCount(header.biBitCount);
    const FileLayout plain{fullTable, kFileHeaderSize + kInfoHeaderSize + 4 * fullTable};

    BYTE fileHeader[kFileHeaderSize];
    if (!file.ReadAt(0, fileHeader, sizeof fileHeader)) return plain;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return plain;
    const DWORD offBits = ReadLittleEndian32(fileHeader + 10);
    const DWORD tableEntries = header.biClrUsed > 0 && header.biClrUsed < fullTable ? header.biClrUsed : fullTable;
    const DWORD tableEnd = kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries;
    if (offBits < tableEnd || offBits > file.Length()) return plain;
    return {tableEntries, offBits};
}

// The pixel area of a picture: `height` rows of `stride` bytes.
struct RowLayout {
    LONG height = 0;
    DWORD stride = 0;
    DWORD imageSize = 0;
};

// Rewrites the header's fields for the block and works out its rows; the
// problem that refuses the picture, or None.
PictureProblem PrepareHeader(BITMAPINFOHEADER& header, DWORD headerPart, const PictureRequest& request, RowLayout& rows)
{
    if (!IsLoadableDibHeader(header)) return PictureProblem::Unsupported;
    const WORD bitCount = header.biBitCount;
    header.biClrUsed = BlockColorCount(bitCount);
    header.biClrImportant = 0;
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), bitCount);
    const std::uint64_t image = stride * static_cast<std::uint64_t>(header.biHeight);
    if (stride > kGlobalBlockLimit || image > kGlobalBlockLimit || !FitsBlockLimit(headerPart + image, request))
        return PictureProblem::TooLarge;
    header.biSizeImage = static_cast<DWORD>(image);
    rows.height = header.biHeight;
    rows.stride = static_cast<DWORD>(stride);
    rows.imageSize = header.biSizeImage;
    return PictureProblem::None;
}

// The size the header gives, as the size query reports it.
PictureRead Measured(const BITMAPINFOHEADER& header)
{
    PictureRead read;
    read.format = "BMP";
    read.measured = true;
    read.width = header.biWidth;
    read.height = header.biHeight;
    return read;
}

// Builds the block from a file whose header the reader takes.
PictureRead BuildBlock(CPictureInput& file, BITMAPINFOHEADER header, const PictureRequest& request)
{
    const PictureRead measured = Measured(header);
    const FileLayout layout = LayoutOf(file, header);
    const DWORD headerPart = kInfoHeaderSize + 4 * BlockColorCount(header.biBitCount);
    RowLayout rows;
    if (const PictureProblem problem = PrepareHeader(header, headerPart, request, rows);
        problem != PictureProblem::None) {
        return RefusedPicture(problem, measured);
    }
    const DWORD tableBytes = 4 * layout.tableEntries;
    if (kFileHeaderSize + kInfoHeaderSize + tableBytes > file.Length() ||
        rows.imageSize > file.Length() - layout.rowsOffset) {
        return RefusedPicture(PictureProblem::EndsInsideData, measured);
    }
    if (request.sizeOnly) return measured;

    HGLOBAL picture = GlobalAllocUncleared(headerPart + rows.imageSize);
    auto* block = picture ? static_cast<BYTE*>(GlobalLock(picture)) : nullptr;
    if (!block) {
        if (picture) GlobalFree(picture);
        return RefusedPicture(PictureProblem::TooLarge, measured);
    }
    // The header, the file's table, black entries for the rest, the rows.
    std::memcpy(block, &header, sizeof header);
    const BYTE* bytes = file.Bytes();
    std::memcpy(block + kInfoHeaderSize, bytes + kFileHeaderSize + kInfoHeaderSize, tableBytes);
    std::memset(block + kInfoHeaderSize + tableBytes, 0, headerPart - kInfoHeaderSize - tableBytes);
    std::memcpy(block + headerPart, bytes + layout.rowsOffset, rows.imageSize);
    GlobalUnlock(picture);
    PictureRead read = measured;
    read.dib = picture;
    return read;
}

}  // namespace

bool IsLoadableDibHeader(const BITMAPINFOHEADER& header)
{
    return header.biSize == kInfoHeaderSize && IsLoadableBitCount(header.biBitCount) &&
           header.biCompression == BI_RGB && header.biWidth >= 0 && header.biHeight >= 0;
}

bool IsDibContent(const BYTE* head, DWORD length)
{
    return length >= kInfoHeaderOffset + 4 && ReadLittleEndian32(head + kInfoHeaderOffset) == kInfoHeaderSize;
}

PictureRead ReadDibPicture(CPictureInput& file, const PictureRequest& request)
{
    BITMAPINFOHEADER header;
    if (!HasInfoHeader(file)) return RefusedPicture(PictureProblem::NotAPicture);
    if (!file.ReadAt(kInfoHeaderOffset, &header, sizeof header)) return RefusedPicture(PictureProblem::EndsInsideData);
    // A file with "BM" that this reader does not load is the picture
    // library's (a top-down or compressed BMP), and so is its size.
    BYTE type[2];
    const bool marked = file.ReadAt(0, type, sizeof type) && type[0] == 'B' && type[1] == 'M';
    if (!IsLoadableDibHeader(header)) {
        const PictureProblem problem = PictureProblem::Unsupported;
        return marked ? RefusedPicture(problem) : RefusedPicture(problem, Measured(header));
    }
    return BuildBlock(file, header, request);
}

BOOL GetDibFileSize(LPCSTR path, SIZE* size)
{
    const PictureBytes file = ReadPictureHead(path, kFileHeaderSize + kInfoHeaderSize);
    CPictureInput input(file);
    BITMAPINFOHEADER header;
    if (!file.IsRead() || !HasInfoHeader(input) || !input.ReadAt(kInfoHeaderOffset, &header, sizeof header))
        return FALSE;
    if (size) {
        size->cx = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(header.biWidth)));
        size->cy = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(header.biHeight)));
    }
    return TRUE;
}

PackedDib LoadDibFile(LPCSTR path, PictureProblem* problem)
{
    return LoadPictureWith(path, ReadDibPicture, PictureRequest{}, problem);
}

void FreeDib(PackedDib dib)
{
    if (dib) GlobalFree(dib);
}
