// The DIB file reader. The file header is never looked at: the information
// header is read at its fixed offset 14, and the color table and the rows are
// taken to follow it without gaps. The color table is always read in full
// (2^bits entries, whatever the file's biClrUsed says), and the block's
// biClrUsed, biClrImportant and biSizeImage describe the block as built.
//
// A file that ends inside the header or the color table is not loadable. A
// file that ends inside its rows still loads; the rows it does not supply are
// zero, since global memory blocks are zero-filled. Top-down pictures
// (negative height) and negative widths are refused, as is any picture whose
// block would exceed the global block limit.
#include "dib/dib_file.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

// The block holds the header exactly as the file has it, and is read through
// BITMAPINFOHEADER: both are little-endian only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr LONG kInfoHeaderOffset = 14;
constexpr LONG kBitCountOffset = 28;
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

// An open file for the length of a scope; closed on every path.
class CDibFile {
public:
    explicit CDibFile(LPCSTR path)
    {
        OFSTRUCT info{};
        m_hFile = path ? OpenFile(path, &info, OF_READ) : HFILE_ERROR;
    }
    ~CDibFile()
    {
        if (IsOpen()) _lclose(m_hFile);
    }
    CDibFile(const CDibFile&) = delete;
    CDibFile& operator=(const CDibFile&) = delete;

    bool IsOpen() const { return m_hFile != HFILE_ERROR && m_hFile != 0; }
    HFILE Handle() const { return m_hFile; }

    // Reads exactly `bytes` bytes from `offset`; false when the file ends first.
    bool ReadAt(LONG offset, void* buffer, DWORD bytes) const
    {
        return _llseek(m_hFile, offset, 0) == offset && _lread(m_hFile, buffer, bytes) == static_cast<LONG>(bytes);
    }

private:
    HFILE m_hFile;
};

bool HasInfoHeader(const CDibFile& file)
{
    BYTE size[4];
    return file.ReadAt(kInfoHeaderOffset, size, sizeof size) && ReadLittleEndian32(size) == kInfoHeaderSize;
}

// Header and color table: 40 bytes, plus 2^bits entries of 4 bytes up to 8 bits.
DWORD HeaderPartSize(WORD bitCount)
{
    return bitCount == 24 ? kInfoHeaderSize : kInfoHeaderSize + (4u << bitCount);
}

// The pixel area of a picture: `height` rows of `stride` bytes.
struct RowLayout {
    LONG height = 0;
    DWORD stride = 0;
    DWORD imageSize = 0;
};

// Reads the header part into `head` and rewrites its fields for the block;
// false when the picture is refused.
bool ReadHeaderPart(const CDibFile& file, WORD bitCount, BYTE* head, DWORD headerPart, RowLayout& rows)
{
    if (!file.ReadAt(kInfoHeaderOffset, head, headerPart)) return false;  // ends inside header or table
    BITMAPINFOHEADER header;
    std::memcpy(&header, head, sizeof header);
    // The same bytes were checked above; a file changed in between is refused
    // rather than described by a header that no longer matches the block.
    if (header.biSize != kInfoHeaderSize || header.biBitCount != bitCount) return false;
    if (header.biCompression != BI_RGB) return false;
    if (header.biWidth < 0 || header.biHeight < 0) return false;

    header.biClrUsed = bitCount == 24 ? 0 : DWORD{1} << bitCount;
    header.biClrImportant = 0;
    // In 64 bits, so that no width or height can wrap the sizes around.
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), bitCount);
    if (stride > kGlobalBlockLimit) return false;
    const std::uint64_t image = stride * static_cast<std::uint64_t>(header.biHeight);
    if (image > kGlobalBlockLimit - headerPart) return false;
    header.biSizeImage = static_cast<DWORD>(image);
    std::memcpy(head, &header, sizeof header);
    rows.height = header.biHeight;
    rows.stride = static_cast<DWORD>(stride);
    rows.imageSize = header.biSizeImage;
    return true;
}

// One read per row, row i into the pixel area at i * stride. Once a read
// comes back short the file has ended, and the remaining rows stay zero.
void ReadRows(const CDibFile& file, BYTE* pixels, const RowLayout& rows)
{
    if (rows.stride == 0) return;  // nothing to read, however many rows
    for (LONG row = 0; row < rows.height; ++row) {
        BYTE* target = pixels + static_cast<std::size_t>(row) * rows.stride;
        if (_lread(file.Handle(), target, rows.stride) != static_cast<LONG>(rows.stride)) break;
    }
}

}  // namespace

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

PackedDib LoadDibFile(LPCSTR path)
{
    CDibFile file(path);
    if (!file.IsOpen() || !HasInfoHeader(file)) return nullptr;
    BYTE countBytes[2];
    if (!file.ReadAt(kBitCountOffset, countBytes, sizeof countBytes)) return nullptr;
    const WORD bitCount = ReadLittleEndian16(countBytes);
    if (bitCount > 8 && bitCount != 24) return nullptr;

    const DWORD headerPart = HeaderPartSize(bitCount);
    HGLOBAL headerBlock = GlobalAlloc(GMEM_FIXED, headerPart);
    if (!headerBlock) return nullptr;
    auto* head = static_cast<BYTE*>(GlobalLock(headerBlock));
    RowLayout rows;
    HGLOBAL picture = nullptr;
    BYTE* block = nullptr;
    if (head && ReadHeaderPart(file, bitCount, head, headerPart, rows)) {
        picture = GlobalAlloc(GMEM_FIXED, headerPart + rows.imageSize);
        block = picture ? static_cast<BYTE*>(GlobalLock(picture)) : nullptr;
        if (block) hmemcpy(block, head, static_cast<LONG>(headerPart));
    }
    GlobalUnlock(headerBlock);
    GlobalFree(headerBlock);
    if (!block) {
        FreeDib(picture);
        return nullptr;
    }

    // The file position is now just past the color table.
    ReadRows(file, block + headerPart, rows);
    GlobalUnlock(picture);
    return picture;
}

void FreeDib(PackedDib dib)
{
    if (dib) GlobalFree(dib);
}
