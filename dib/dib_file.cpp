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
// A file that ends inside the header or the color table is not loadable. A
// file that ends inside its rows still loads; the rows it does not supply are
// zero, since global memory blocks are zero-filled. Top-down pictures
// (negative height) and negative widths are refused, as is any picture whose
// block would exceed the global block limit.
#include "dib/dib_file.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/kernel/kernel.h"

// The block holds the header exactly as the file has it, and is read through
// BITMAPINFOHEADER: both are little-endian only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr LONG kInfoHeaderOffset = 14;
constexpr LONG kBitCountOffset = 28;
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

void Report(PictureProblem* problem, PictureProblem value)
{
    if (problem) *problem = value;
}

// An open file for the length of a scope; closed on every path.
class CDibFile {
public:
    explicit CDibFile(LPCSTR path)
    {
        OFSTRUCT info{};
        m_hFile = path ? OpenFile(path, &info, OF_READ) : HFILE_ERROR;
        m_bMissing = !path || info.nErrCode == ENOENT;
    }
    ~CDibFile()
    {
        if (IsOpen()) _lclose(m_hFile);
    }
    CDibFile(const CDibFile&) = delete;
    CDibFile& operator=(const CDibFile&) = delete;

    bool IsOpen() const { return m_hFile != HFILE_ERROR && m_hFile != 0; }
    HFILE Handle() const { return m_hFile; }
    PictureProblem OpenProblem() const { return m_bMissing ? PictureProblem::NotFound : PictureProblem::CannotRead; }

    // Reads exactly `bytes` bytes from `offset`; false when the file ends first.
    bool ReadAt(LONG offset, void* buffer, DWORD bytes) const
    {
        return _llseek(m_hFile, offset, 0) == offset && _lread(m_hFile, buffer, bytes) == static_cast<LONG>(bytes);
    }

    // The file's length in bytes, or -1.
    LONG Length() const { return _llseek(m_hFile, 0, 2); }

private:
    HFILE m_hFile;
    bool m_bMissing = false;
};

bool HasInfoHeader(const CDibFile& file)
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
    LONG rowsOffset = 0;
};

// The plain layout: the full table right after the header, the rows right
// after it. With a file header that can be trusted, its bfOffBits and a
// shorter table that biClrUsed gives.
FileLayout LayoutOf(const CDibFile& file, const BITMAPINFOHEADER& header)
{
    const DWORD fullTable = BlockColorCount(header.biBitCount);
    FileLayout plain{fullTable, static_cast<LONG>(kFileHeaderSize + kInfoHeaderSize + 4 * fullTable)};

    BYTE fileHeader[kFileHeaderSize];
    const LONG length = file.Length();
    if (length < 0 || !file.ReadAt(0, fileHeader, sizeof fileHeader)) return plain;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return plain;
    const DWORD offBits = ReadLittleEndian32(fileHeader + 10);
    const DWORD tableEntries = header.biClrUsed > 0 && header.biClrUsed < fullTable ? header.biClrUsed : fullTable;
    const DWORD tableEnd = kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries;
    if (offBits < tableEnd || offBits > static_cast<DWORD>(length)) return plain;
    return {tableEntries, static_cast<LONG>(offBits)};
}

// The pixel area of a picture: `height` rows of `stride` bytes.
struct RowLayout {
    LONG height = 0;
    DWORD stride = 0;
    DWORD imageSize = 0;
};

// Rewrites the header's fields for the block and works out its rows; the
// problem that refuses the picture, or None.
PictureProblem PrepareHeader(BITMAPINFOHEADER& header, WORD bitCount, DWORD headerPart, RowLayout& rows)
{
    // The same bytes were checked before; a file changed in between is refused
    // rather than described by a header that no longer matches the block.
    if (header.biSize != kInfoHeaderSize) return PictureProblem::NotAPicture;
    if (header.biBitCount != bitCount || !IsLoadableDibHeader(header)) return PictureProblem::Unsupported;

    header.biClrUsed = BlockColorCount(bitCount);
    header.biClrImportant = 0;
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), bitCount);
    if (stride > kGlobalBlockLimit) return PictureProblem::TooLarge;
    const std::uint64_t image = stride * static_cast<std::uint64_t>(header.biHeight);
    if (image > kGlobalBlockLimit - headerPart) return PictureProblem::TooLarge;
    header.biSizeImage = static_cast<DWORD>(image);
    rows.height = header.biHeight;
    rows.stride = static_cast<DWORD>(stride);
    rows.imageSize = header.biSizeImage;
    return PictureProblem::None;
}

// Reads the header and the file's color table into `head` (the block's
// header part, zero-filled) and rewrites the header for the block.
PictureProblem ReadHeaderPart(const CDibFile& file, WORD bitCount, BYTE* head, DWORD headerPart, RowLayout& rows,
                              FileLayout& layout)
{
    BITMAPINFOHEADER header;
    if (!file.ReadAt(kInfoHeaderOffset, &header, sizeof header)) return PictureProblem::EndsInsideData;
    layout = LayoutOf(file, header);
    if (const PictureProblem problem = PrepareHeader(header, bitCount, headerPart, rows);
        problem != PictureProblem::None) {
        return problem;
    }
    std::memcpy(head, &header, sizeof header);
    const DWORD tableBytes = 4 * layout.tableEntries;
    if (tableBytes > 0 &&
        !file.ReadAt(kInfoHeaderOffset + static_cast<LONG>(kInfoHeaderSize), head + kInfoHeaderSize, tableBytes)) {
        return PictureProblem::EndsInsideData;
    }
    return PictureProblem::None;
}

// One read per row, row i into the pixel area at i * stride. Once a read
// comes back short the file has ended, and the remaining rows stay zero.
// False when that happened.
bool ReadRows(const CDibFile& file, LONG offset, BYTE* pixels, const RowLayout& rows)
{
    if (rows.stride == 0) return true;  // nothing to read, however many rows
    if (_llseek(file.Handle(), offset, 0) != offset) return false;
    for (LONG row = 0; row < rows.height; ++row) {
        BYTE* target = pixels + static_cast<std::size_t>(row) * rows.stride;
        if (_lread(file.Handle(), target, rows.stride) != static_cast<LONG>(rows.stride)) return false;
    }
    return true;
}

}  // namespace

bool IsLoadableDibHeader(const BITMAPINFOHEADER& header)
{
    return header.biSize == kInfoHeaderSize && IsLoadableBitCount(header.biBitCount) &&
           header.biCompression == BI_RGB && header.biWidth >= 0 && header.biHeight >= 0;
}

BOOL GetDibFileSize(LPCSTR path, SIZE* size)
{
    CDibFile file(path);
    if (!file.IsOpen() || !HasInfoHeader(file)) return FALSE;
    BYTE header[kInfoHeaderSize];
    if (!file.ReadAt(kInfoHeaderOffset, header, sizeof header)) return FALSE;
    if (size) {
        size->cx = static_cast<std::int16_t>(LOWORD(ReadLittleEndian32(header + 4)));
        size->cy = static_cast<std::int16_t>(LOWORD(ReadLittleEndian32(header + 8)));
    }
    return TRUE;
}

PackedDib LoadDibFile(LPCSTR path, PictureProblem* problem)
{
    CDibFile file(path);
    if (!file.IsOpen()) {
        Report(problem, file.OpenProblem());
        return nullptr;
    }
    BYTE countBytes[2];
    if (!HasInfoHeader(file) || !file.ReadAt(kBitCountOffset, countBytes, sizeof countBytes)) {
        Report(problem, PictureProblem::NotAPicture);
        return nullptr;
    }
    const WORD bitCount = ReadLittleEndian16(countBytes);
    if (!IsLoadableBitCount(bitCount)) {
        Report(problem, PictureProblem::Unsupported);
        return nullptr;
    }

    const DWORD headerPart = kInfoHeaderSize + 4 * BlockColorCount(bitCount);
    HGLOBAL headerBlock = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, headerPart);
    if (!headerBlock) {
        Report(problem, PictureProblem::TooLarge);
        return nullptr;
    }
    auto* head = static_cast<BYTE*>(GlobalLock(headerBlock));
    RowLayout rows;
    FileLayout layout;
    HGLOBAL picture = nullptr;
    BYTE* block = nullptr;
    PictureProblem result =
        head ? ReadHeaderPart(file, bitCount, head, headerPart, rows, layout) : PictureProblem::TooLarge;
    if (result == PictureProblem::None) {
        picture = GlobalAlloc(GMEM_FIXED, headerPart + rows.imageSize);
        block = picture ? static_cast<BYTE*>(GlobalLock(picture)) : nullptr;
        if (block) hmemcpy(block, head, static_cast<LONG>(headerPart));
        if (!block) result = PictureProblem::TooLarge;
    }
    GlobalUnlock(headerBlock);
    GlobalFree(headerBlock);
    if (!block) {
        FreeDib(picture);
        Report(problem, result);
        return nullptr;
    }

    const bool whole = ReadRows(file, layout.rowsOffset, block + headerPart, rows);
    GlobalUnlock(picture);
    Report(problem, whole ? PictureProblem::None : PictureProblem::EndsInsideData);
    return picture;
}

void FreeDib(PackedDib dib)
{
    if (dib) GlobalFree(dib);
}
