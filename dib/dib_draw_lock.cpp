// Locking a packed DIB for drawing, once its header has shown that the block holds what it describes.
#include <algorithm>
#include <cstring>

#include "dib/dib_header.h"
#include "dib/dib_lock.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr DWORD kSizeFieldBytes = 4;
constexpr DWORD kCoreHeaderSize = sizeof(BITMAPCOREHEADER);
constexpr DWORD kWindowsHeaderSize = sizeof(BITMAPINFOHEADER);

}  // namespace

CDibLock::CDibLock(PackedDib dib) : m_hDib(dib)
{
    if (!dib) return;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    if (!bytes) return;
    m_bLocked = true;
    const DWORD size = GlobalSize(dib);
    if (size < kSizeFieldBytes) return;
    const DWORD headerSize = IsWindowsDibHeader(bytes) ? kWindowsHeaderSize : kCoreHeaderSize;
    if (size < headerSize) return;
    m_pBytes = bytes;
    m_dwSize = size;
}

CDibLock::~CDibLock()
{
    if (m_bLocked) GlobalUnlock(m_hDib);
}

bool IsDibDrawable(const CDibLock& dib)
{
    const BYTE* bytes = dib.Bytes();
    if (!bytes || !IsWindowsDibHeader(bytes)) return false;  // the drawing calls take only the Windows form
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biBitCount > 32) return false;

    // The drawing calls read biClrUsed entries, at most 2^bits, or 2^bits when it is 0.
    std::uint64_t tableEntries = 0;
    if (header.biBitCount <= 8) {
        const DWORD limit = DWORD{1} << header.biBitCount;
        tableEntries = header.biClrUsed ? std::min(header.biClrUsed, limit) : limit;
    }
    if (!dib.Holds(kWindowsHeaderSize, tableEntries * 4)) return false;

    const std::uint64_t stride = DibRowStride(static_cast<std::uint64_t>(header.biWidth), header.biBitCount);
    if (stride > dib.Size()) return false;
    const auto bitsOffset = static_cast<std::uint64_t>(GetDibBitsPointer(bytes) - bytes);
    return dib.Holds(bitsOffset, stride * static_cast<std::uint64_t>(header.biHeight));
}
