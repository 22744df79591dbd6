// LZW decoding of one GIF image into its pixel buffer, one byte per pixel.
//
// Every string of the table has already been written once into the pixel
// buffer: an entry is the string of the code before it followed by the first
// pixel of the code that made it, and those lie side by side in the output.
// So each entry keeps where it starts and how long it is, and decoding a code
// is one copy from earlier in the buffer, with no walk down the prefix chain
// and no stack. The prefix and suffix tables are kept as well; a string that
// would run past the end of the buffer is rebuilt from them on the stack, so
// that the part that fits can be kept.
//
// The prefix chains cannot loop or outgrow the stack: an entry is always
// added with a prefix below its own number, and the first code after a reset
// must be a root, so no code ever reaches an entry left over from an earlier
// image or an earlier table.
#include <cstring>

#include "formats/gif_state.h"
#include "platform/kernel/kernel.h"

namespace {

using gif_detail::g_gif;
using gif_detail::GifDecoder;
using gif_detail::kCodeLimit;
using gif_detail::kMaxCodeWidth;
using gif_detail::kNoCode;

// Bytes the fast copy may write past the end of a string.
constexpr DWORD kCopyOvershoot = 8;

void ResetGifCodes(GifDecoder& d)
{
    d.nCodeWidth = static_cast<WORD>(d.nMinCodeSize + 1);
    d.nCodeMask = static_cast<WORD>((1u << d.nCodeWidth) - 1);
    d.nNextCode = static_cast<WORD>(d.nClearCode + 2);
    d.nOldCode = kNoCode;
}

void SetUpGifRoots(GifDecoder& d)
{
    for (WORD code = 0; code < d.nClearCode; ++code) {
        d.prefix[code] = kNoCode;
        d.suffix[code] = static_cast<BYTE>(code);
        d.first[code] = static_cast<BYTE>(code);
        d.length[code] = 1;
    }
}

// The width grows as soon as the next code no longer fits it, up to 12 bits.
// With the standard's minimum code sizes of 2 and more this happens exactly
// when the next code reaches a power of two; below 2 the next code starts
// beyond the first width, so the check also follows the first code.
inline void GrowGifCodeWidth(GifDecoder& d)
{
    if (d.nNextCode > d.nCodeMask && d.nCodeWidth < kMaxCodeWidth) {
        ++d.nCodeWidth;
        d.nCodeMask = static_cast<WORD>(d.nCodeMask * 2 + 1);
    }
}

// After a reset the first code stands alone and must be a root: entries from
// the clear code upward are not defined yet.
BOOL PutGifFirstCode(GifDecoder& d, WORD code)
{
    if (code >= d.nClearCode) return FALSE;
    d.byFirstPixel = d.suffix[code];
    d.dwOldStart = static_cast<DWORD>(d.pOutput - g_gif.pPixels);
    if (d.pOutput < d.pOutputEnd) *d.pOutput++ = d.byFirstPixel;
    d.nOldCode = code;
    GrowGifCodeWidth(d);
    return TRUE;
}

// Copies `count` bytes in blocks of 8. The source lies wholly before the
// destination, so the blocks read nothing they wrote themselves that the
// string needs; the caller leaves room for the overshoot. Nothing is ever
// written more than 7 bytes past the output position.
inline void CopyGifString(BYTE* destination, const BYTE* source, DWORD count)
{
    for (DWORD done = 0; done < count; done += 8) {
        std::uint64_t block;
        std::memcpy(&block, source + done, sizeof block);
        std::memcpy(destination + done, &block, sizeof block);
    }
}

// The string of `walk` (followed by the first pixel of the string before when
// `extended`), `length` pixels in all, pushed last pixel first; then as much
// of it as the pixel buffer still holds.
BOOL PutGifStringClipped(GifDecoder& d, WORD walk, DWORD length, bool extended)
{
    if (length > kCodeLimit) return FALSE;
    d.nStackTop = 0;
    if (extended) d.stack[d.nStackTop++] = d.byFirstPixel;
    while (d.nStackTop + 1u < length) {
        d.stack[d.nStackTop++] = d.suffix[walk];
        walk = d.prefix[walk];
    }
    d.byFirstPixel = d.suffix[walk];
    d.stack[d.nStackTop++] = d.byFirstPixel;
    while (d.nStackTop > 0 && d.pOutput < d.pOutputEnd)
        *d.pOutput++ = d.stack[--d.nStackTop];
    d.nStackTop = 0;
    return TRUE;
}

inline BOOL ExpandCode(GifDecoder& d, WORD code)
{
    if (code == d.nClearCode) {
        ResetGifCodes(d);
        return TRUE;
    }
    if (code > d.nNextCode || code == d.nEndCode) return FALSE;
    if (d.nOldCode == kNoCode) return PutGifFirstCode(d, code);

    // A code equal to the next code is the string before followed by that
    // string's first pixel: the one string that can be sent before it is known.
    const bool extended = code == d.nNextCode;
    const WORD source = extended ? d.nOldCode : code;
    const DWORD length = d.length[source] + (extended ? 1u : 0u);
    BYTE* out = d.pOutput;
    const DWORD start = static_cast<DWORD>(out - g_gif.pPixels);
    if (length + kCopyOvershoot <= static_cast<DWORD>(d.pOutputEnd - out)) {
        // Both kinds of string begin with the first pixel of `source`.
        d.byFirstPixel = d.first[source];
        if (source < d.nClearCode) {
            *out = d.byFirstPixel;
        } else {
            CopyGifString(out, g_gif.pPixels + d.start[source], d.length[source]);
        }
        if (extended) out[length - 1] = d.byFirstPixel;
        d.pOutput = out + length;
    } else if (!PutGifStringClipped(d, source, length, extended)) {
        return FALSE;
    }

    // A full table adds nothing until the encoder sends a clear code.
    if (d.nNextCode < kCodeLimit) {
        const WORD entry = d.nNextCode++;
        d.prefix[entry] = d.nOldCode;
        d.suffix[entry] = d.byFirstPixel;
        d.first[entry] = d.first[d.nOldCode];
        d.length[entry] = static_cast<WORD>(d.length[d.nOldCode] + 1);
        d.start[entry] = d.dwOldStart;
    }
    GrowGifCodeWidth(d);
    d.nOldCode = code;
    d.dwOldStart = start;
    return TRUE;
}

// Reads up to and including the zero-length sub-block that ends the data.
void SkipGifSubBlocks()
{
    for (;;) {
        BYTE blockSize = 0;
        if (ReadGifBytes(g_gif.hFile, &blockSize, 1) != 1 || blockSize == 0) return;
        gif_detail::ReadGifField(g_gif.lzw.subBlock, blockSize);
    }
}

// Pixels the data did not supply must read 0, so the overshoot of the last
// copy is cleared again.
BOOL FinishGifDecoding(GifDecoder& d, BOOL decoded)
{
    const DWORD room = static_cast<DWORD>(d.pOutputEnd - d.pOutput);
    std::memset(d.pOutput, 0, room < kCopyOvershoot ? room : kCopyOvershoot);
    return decoded;
}

}  // namespace

BOOL ExpandGifCode(WORD code)
{
    return ExpandCode(g_gif.lzw, code);
}

BOOL DecodeGifLzw(WORD width, WORD height)
{
    GifDecoder& d = g_gif.lzw;
    d.pOutput = g_gif.pPixels;
    d.pOutputEnd = g_gif.pPixels + g_gif.cbPixels;

    BYTE minCodeSize = 0;
    ReadGifBytes(g_gif.hFile, &minCodeSize, 1);
    // A clear code of 4096 or more would lie outside the tables.
    if (minCodeSize > gif_detail::kMaxMinCodeSize) return FALSE;
    d.nMinCodeSize = minCodeSize;
    d.nClearCode = static_cast<WORD>(1u << minCodeSize);
    d.nEndCode = static_cast<WORD>(d.nClearCode + 1);
    ResetGifCodes(d);
    SetUpGifRoots(d);
    d.nStackTop = 0;
    d.dwOldStart = 0;

    DWORD accumulator = 0;  // the oldest unread bit in bit 0
    unsigned bits = 0;
    for (;;) {
        BYTE blockSize = 0;
        if (ReadGifBytes(g_gif.hFile, &blockSize, 1) != 1 || blockSize == 0) break;
        // A sub-block cut short by the end of the file reads as zeros.
        gif_detail::ReadGifField(d.subBlock, blockSize);
        for (const BYTE* byte = d.subBlock; byte < d.subBlock + blockSize; ++byte) {
            accumulator |= static_cast<DWORD>(*byte) << bits;
            bits += 8;
            while (bits >= d.nCodeWidth) {
                WORD code = static_cast<WORD>(accumulator & d.nCodeMask);
                accumulator >>= d.nCodeWidth;
                bits -= d.nCodeWidth;
                // After an end code or an invalid code the rest of the data is
                // passed over, so that no data byte is taken for a block of the
                // file.
                if (code == d.nEndCode) {
                    SkipGifSubBlocks();
                    return FinishGifDecoding(d, TRUE);
                }
                if (!ExpandCode(d, code)) {
                    SkipGifSubBlocks();
                    return FinishGifDecoding(d, FALSE);
                }
            }
        }
    }
    // Without an end code the data must fill the image exactly.
    const bool filled = static_cast<DWORD>(d.pOutput - g_gif.pPixels) == static_cast<DWORD>(width) * height;
    return FinishGifDecoding(d, filled ? TRUE : FALSE);
}
