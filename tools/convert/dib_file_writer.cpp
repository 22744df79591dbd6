// The DIB file the converter writes: the file header before the packed DIB, and
// pictures of depths other programs do not open widened first.
#include "tools/convert/dib_file_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tools/convert/output_file.h"

namespace {

constexpr DWORD kFileHeaderSize = 14;

void Put16(std::vector<BYTE>& bytes, unsigned value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>(value >> 8 & 0xFF));
}

void Put32(std::vector<BYTE>& bytes, DWORD value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Color entries before the rows: biClrUsed, or what the bit count implies
// when it is 0.
DWORD ColorCount(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed) return header.biClrUsed;
    return header.biBitCount <= 8 ? 1u << header.biBitCount : 0;
}

// The header, color table and rows the block claims must lie inside it.
bool IsWholeDib(const BITMAPINFOHEADER& header, DWORD blockSize)
{
    if (blockSize < sizeof header || header.biSize != sizeof header || header.biWidth < 0 || header.biHeight < 0) {
        return false;
    }
    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), header.biBitCount);
    const std::uint64_t needed = sizeof header + 4ull * ColorCount(header) + stride * header.biHeight;
    return needed <= blockSize;
}

// A 2-bit picture as 4 bits, which every program opens: each pixel's index
// moves into a nibble, the four colors stay the first of 16 entries.
std::vector<BYTE> WidenTwoBits(const BYTE* block, const BITMAPINFOHEADER& header)
{
    const DWORD oldColors = ColorCount(header);
    const std::uint64_t oldStride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), 2);
    const std::uint64_t newStride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), 4);
    const std::size_t rowsAt = sizeof header + 4 * 16;
    std::vector<BYTE> wide(rowsAt + newStride * static_cast<std::uint64_t>(header.biHeight), 0);
    BITMAPINFOHEADER widened = header;
    widened.biBitCount = 4;
    widened.biClrUsed = 16;
    widened.biClrImportant = 0;
    widened.biSizeImage = static_cast<DWORD>(newStride * static_cast<std::uint64_t>(header.biHeight));
    std::memcpy(wide.data(), &widened, sizeof widened);
    std::memcpy(wide.data() + sizeof header, block + sizeof header, 4 * std::min<DWORD>(oldColors, 16));
    const BYTE* oldRows = block + sizeof header + 4 * oldColors;
    for (LONG y = 0; y < header.biHeight; ++y) {
        const BYTE* from = oldRows + oldStride * static_cast<std::uint64_t>(y);
        BYTE* to = wide.data() + rowsAt + newStride * static_cast<std::uint64_t>(y);
        for (LONG x = 0; x < header.biWidth; ++x) {
            const BYTE index = from[x / 4] >> (6 - 2 * (x % 4)) & 3;
            to[x / 2] |= static_cast<BYTE>(x % 2 ? index : index << 4);
        }
    }
    return wide;
}

}  // namespace

std::string WriteDibFile(HGLOBAL dib, const std::string& path)
{
    const DWORD blockSize = GlobalSize(dib);
    const BYTE* block = static_cast<const BYTE*>(GlobalLock(dib));
    if (!block) return "the picture is not a memory block";
    BITMAPINFOHEADER header{};
    if (blockSize >= sizeof header) std::memcpy(&header, block, sizeof header);
    if (!IsWholeDib(header, blockSize)) {
        GlobalUnlock(dib);
        return "the reader returned an inconsistent picture";
    }
    std::vector<BYTE> widened;
    const BYTE* bytes = block;
    DWORD size = blockSize;
    if (header.biBitCount == 2) {
        widened = WidenTwoBits(block, header);
        std::memcpy(&header, widened.data(), sizeof header);
        bytes = widened.data();
        size = static_cast<DWORD>(widened.size());
    }
    std::vector<BYTE> fileHeader{'B', 'M'};
    Put32(fileHeader, kFileHeaderSize + size);
    Put16(fileHeader, 0);
    Put16(fileHeader, 0);
    Put32(fileHeader, kFileHeaderSize + static_cast<DWORD>(sizeof header) + 4 * ColorCount(header));
    std::string error = ReplaceFile(path, {{fileHeader.data(), fileHeader.size()}, {bytes, size}});
    GlobalUnlock(dib);
    return error;
}
