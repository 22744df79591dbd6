// Reading a packed DIB's header fields in either header form.
#include "dib/dib_header.h"

#include <cstring>

namespace {

constexpr DWORD kWindowsHeaderSize = 40;

// Windows form: width, height, bit count, colors used.
constexpr std::size_t kWidthOffset = 4;
constexpr std::size_t kHeightOffset = 8;
constexpr std::size_t kBitCountOffset = 14;
constexpr std::size_t kClrUsedOffset = 32;
// Core form: 16-bit width, height and bit count.
constexpr std::size_t kCoreWidthOffset = 4;
constexpr std::size_t kCoreHeightOffset = 6;
constexpr std::size_t kCoreBitCountOffset = 10;

const BYTE* Bytes(const void* dib)
{
    return static_cast<const BYTE*>(dib);
}

// Copies the bytes because the field's address need not be aligned. Nothing is checked here, so
// the caller must know that offset + 4 bytes exist.
DWORD Read32(const void* dib, std::size_t offset)
{
    DWORD value;
    std::memcpy(&value, Bytes(dib) + offset, sizeof value);
    return value;
}

WORD Read16(const void* dib, std::size_t offset)
{
    WORD value;
    std::memcpy(&value, Bytes(dib) + offset, sizeof value);
    return value;
}

}  // namespace

BOOL IsWindowsDibHeader(const void* dib)
{
    return Read32(dib, 0) == kWindowsHeaderSize;
}

LONG GetDibWidth(const void* dib)
{
    if (IsWindowsDibHeader(dib)) return static_cast<LONG>(Read32(dib, kWidthOffset));
    return static_cast<std::int16_t>(Read16(dib, kCoreWidthOffset));
}

LONG GetDibHeight(const void* dib)
{
    if (IsWindowsDibHeader(dib)) return static_cast<LONG>(Read32(dib, kHeightOffset));
    return static_cast<std::int16_t>(Read16(dib, kCoreHeightOffset));
}

WORD GetDibColorCount(const void* dib)
{
    const bool windows = IsWindowsDibHeader(dib);
    if (windows) {
        const DWORD used = Read32(dib, kClrUsedOffset);
        // A nonzero biClrUsed wins at any depth: a 24-bit picture with 16 entries still has 64
        // table bytes before its rows.
        if (used != 0) return LOWORD(used);
    }
    switch (Read16(dib, windows ? kBitCountOffset : kCoreBitCountOffset)) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;  // 24 bits and anything else: no table
    }
}

WORD GetDibColorTableSize(const void* dib)
{
    const WORD entrySize = IsWindowsDibHeader(dib) ? 4 : 3;
    // The product keeps 16 bits: 256 entries give 1024 bytes, but 16384 four-byte entries wrap to
    // 0.
    return static_cast<WORD>(GetDibColorCount(dib) * entrySize);
}

const BYTE* GetDibBitsPointer(const void* dib)
{
    // An 8-bit Windows picture with biClrUsed 0 has its rows at 40 + 256 x 4 = 1064. The result
    // can lie past the block, so IsDibDrawable checks it before drawing.
    return Bytes(dib) + LOWORD(Read32(dib, 0)) + GetDibColorTableSize(dib);
}

BYTE* GetDibBitsPointer(void* dib)
{
    // The cast to const void* picks the overload above; without it this function would call itself
    // endlessly.
    return const_cast<BYTE*>(GetDibBitsPointer(static_cast<const void*>(dib)));
}
