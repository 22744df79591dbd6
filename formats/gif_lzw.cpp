// LZW decoding of one GIF image into its pixel buffer, one byte per pixel,
// and the packing of decoded rows into the canvas.
//
// Every string of the table has already been written once into the pixel
// buffer: an entry is the string of the code before it followed by the first
// pixel of the code that made it, and those lie side by side in the output.
// So each entry keeps where it starts and how long it is, and decoding a code
// is one copy from earlier in the buffer, with no walk down the prefix chain.
// The prefix and suffix tables are kept as well; a string that would run past
// the end of the buffer is rebuilt from them on the stack, so that the part
// that fits can be kept. Once the buffer is full nothing more can show, and
// the remaining codes are only checked, so a file of a few pixels and a long
// stream of codes costs no more than its length.
//
// The prefix chains cannot loop or outgrow the stack: an entry is always
// added with a prefix below its own number, and the first code after a reset
// must be a root, so no code ever reaches an entry left over from an earlier
// image or an earlier table.
//
// The decoder's running state lives in local variables of one function: the
// pixel stores go through byte pointers, which may alias anything, so state
// kept in memory would be stored and loaded again around every pixel.
#include <cstring>

#include "formats/gif_context.h"
#include "platform/kernel/kernel.h"

namespace gif_detail {
namespace {

constexpr WORD kNoCode = kCodeLimit;
constexpr WORD kMaxCodeWidth = 12;
constexpr short kSubBlockSize = 255;
// Bytes the fast copy may write past the end of a string.
constexpr DWORD kCopyOvershoot = 8;

void SetUpRoots(GifStringTable& table, WORD clearCode)
{
    for (WORD code = 0; code < clearCode; ++code) {
        table.prefix[code] = kNoCode;
        table.suffix[code] = static_cast<BYTE>(code);
        table.first[code] = static_cast<BYTE>(code);
        table.length[code] = 1;
    }
}

// Copies `count` bytes in blocks of 8. The source lies wholly before the
// destination, so the blocks read nothing they wrote themselves that the
// string needs; the caller leaves room for the overshoot. Nothing is ever
// written more than 7 bytes past the string.
inline void CopyString(BYTE* destination, const BYTE* source, DWORD count)
{
    for (DWORD done = 0; done < count; done += 8) {
        std::uint64_t block;
        std::memcpy(&block, source + done, sizeof block);
        std::memcpy(destination + done, &block, sizeof block);
    }
}

// The string of `walk` (followed by `extraPixel` when `extended`), `length`
// pixels in all, rebuilt last pixel first on the stack; then as much of it as
// the buffer still holds goes out. Returns the string's first pixel.
BYTE PutStringClipped(GifStringTable& table, WORD walk, DWORD length, bool extended, BYTE extraPixel, BYTE*& out,
                      BYTE* end)
{
    DWORD top = 0;
    if (extended) table.stack[top++] = extraPixel;
    while (top + 1 < length && top < kCodeLimit - 1) {
        table.stack[top++] = table.suffix[walk];
        walk = table.prefix[walk];
    }
    const BYTE firstPixel = table.suffix[walk];
    table.stack[top++] = firstPixel;
    while (top > 0 && out < end)
        *out++ = table.stack[--top];
    return firstPixel;
}

// Reads up to and including the zero-length sub-block that ends the data.
void SkipSubBlocks(GifByteSource& input)
{
    BYTE scratch[kSubBlockSize];
    for (;;) {
        BYTE blockSize = 0;
        if (input.Read(&blockSize, 1) != 1 || blockSize == 0) return;
        input.ReadField(scratch, blockSize);
    }
}

// Pixels the data did not supply must read 0, so the overshoot of the last
// copy is cleared again.
void ClearOvershoot(BYTE* out, BYTE* end)
{
    const DWORD room = static_cast<DWORD>(end - out);
    std::memset(out, 0, room < kCopyOvershoot ? room : kCopyOvershoot);
}

}  // namespace

GifDataEnd DecodeGifData(GifContext& context, const GifPixels& pixels, WORD width, WORD height)
{
    GifByteSource& input = context.input;
    GifStringTable& table = context.table;
    BYTE minCodeSize = 0;
    input.Read(&minCodeSize, 1);
    if (minCodeSize > kMaxMinCodeSize) return GifDataEnd::Invalid;

    const WORD clearCode = static_cast<WORD>(1u << minCodeSize);
    const WORD endCode = static_cast<WORD>(clearCode + 1);
    SetUpRoots(table, clearCode);

    BYTE* const base = pixels.bytes;
    BYTE* const end = base + pixels.size;
    BYTE* out = base;
    WORD codeWidth = static_cast<WORD>(minCodeSize + 1);
    WORD codeMask = static_cast<WORD>((1u << codeWidth) - 1);
    WORD nextCode = static_cast<WORD>(clearCode + 2);  // the entry the next new string gets
    WORD oldCode = kNoCode;                            // kNoCode at the start and after a clear code
    BYTE firstPixel = 0;                               // first pixel of the string decoded last
    DWORD oldStart = 0;                                // where the string of the old code was written

    // The width grows as soon as the next code no longer fits it, up to 12
    // bits. With the standard's minimum code sizes of 2 and more this happens
    // exactly when the next code reaches a power of two; below 2 the next code
    // starts beyond the first width, so the check also follows the first code.
    auto growCodeWidth = [&]() {
        if (nextCode > codeMask && codeWidth < kMaxCodeWidth) {
            ++codeWidth;
            codeMask = static_cast<WORD>(codeMask * 2 + 1);
        }
    };

    // Handles one code other than the end code; false for one the table does
    // not define.
    auto expand = [&](WORD code) -> bool {
        if (code == clearCode) {
            codeWidth = static_cast<WORD>(minCodeSize + 1);
            codeMask = static_cast<WORD>((1u << codeWidth) - 1);
            nextCode = static_cast<WORD>(clearCode + 2);
            oldCode = kNoCode;
            return true;
        }
        if (code > nextCode || code == endCode) return false;
        if (oldCode == kNoCode) {
            // After a reset the first code stands alone and must be a root:
            // entries from the clear code upward are not defined yet.
            if (code >= clearCode) return false;
            firstPixel = table.suffix[code];
            oldStart = static_cast<DWORD>(out - base);
            if (out < end) *out++ = firstPixel;
            oldCode = code;
            growCodeWidth();
            return true;
        }

        // A code equal to the next code is the string before followed by that
        // string's first pixel: the one string that can be sent before it is known.
        const bool extended = code == nextCode;
        const WORD source = extended ? oldCode : code;
        const DWORD length = table.length[source] + (extended ? 1u : 0u);
        const DWORD start = static_cast<DWORD>(out - base);
        const DWORD room = static_cast<DWORD>(end - out);
        if (length + kCopyOvershoot <= room) {
            // Both kinds of string begin with the first pixel of `source`.
            firstPixel = table.first[source];
            if (source < clearCode) {
                *out = firstPixel;
            } else {
                CopyString(out, base + table.start[source], table.length[source]);
            }
            if (extended) out[length - 1] = firstPixel;
            out += length;
        } else if (room > 0) {
            firstPixel = PutStringClipped(table, source, length, extended, firstPixel, out, end);
        }
        // With the buffer full nothing more shows; only the table's count goes on.

        // A full table adds nothing until the encoder sends a clear code.
        if (nextCode < kCodeLimit) {
            const WORD entry = nextCode++;
            table.prefix[entry] = oldCode;
            table.suffix[entry] = firstPixel;
            table.first[entry] = table.first[oldCode];
            table.length[entry] = static_cast<WORD>(table.length[oldCode] + 1);
            table.start[entry] = oldStart;
        }
        growCodeWidth();
        oldCode = code;
        oldStart = start;
        return true;
    };

    BYTE subBlock[kSubBlockSize];
    DWORD accumulator = 0;  // the oldest unread bit in bit 0
    unsigned bits = 0;
    for (;;) {
        BYTE blockSize = 0;
        if (input.Read(&blockSize, 1) != 1 || blockSize == 0) break;
        // A sub-block cut short by the end of the file reads as zeros.
        input.ReadField(subBlock, blockSize);
        for (const BYTE* byte = subBlock; byte < subBlock + blockSize; ++byte) {
            accumulator |= static_cast<DWORD>(*byte) << bits;
            bits += 8;
            while (bits >= codeWidth) {
                const WORD code = static_cast<WORD>(accumulator & codeMask);
                accumulator >>= codeWidth;
                bits -= codeWidth;
                // After an end code or an invalid code the rest of the data is
                // passed over, so that no data byte is taken for a block of the file.
                if (code == endCode) {
                    SkipSubBlocks(input);
                    ClearOvershoot(out, end);
                    const bool full = static_cast<DWORD>(out - base) >= static_cast<DWORD>(width) * height;
                    return full ? GifDataEnd::Complete : GifDataEnd::EndedEarly;
                }
                if (!expand(code)) {
                    SkipSubBlocks(input);
                    ClearOvershoot(out, end);
                    return GifDataEnd::Invalid;
                }
            }
        }
    }
    ClearOvershoot(out, end);
    // Without an end code the data must fill the image exactly.
    const bool exact = static_cast<DWORD>(out - base) == static_cast<DWORD>(width) * height;
    return exact ? GifDataEnd::Complete : GifDataEnd::Unfinished;
}

namespace {

void PackRow4(BYTE* destination, const BYTE* source, WORD count)
{
    const WORD pairs = count / 2;
    for (WORD i = 0; i < pairs; ++i)
        destination[i] = static_cast<BYTE>((source[2 * i] & 0x0F) << 4 | (source[2 * i + 1] & 0x0F));
    if (count & 1) destination[pairs] = static_cast<BYTE>((source[count - 1] & 0x0F) << 4);
}

void PackRow1(BYTE* destination, const BYTE* source, WORD count)
{
    for (DWORD done = 0; done < count; done += 8) {
        const DWORD group = count - done < 8 ? count - done : 8;
        BYTE packed = 0;
        for (DWORD bit = 0; bit < group; ++bit)
            packed = static_cast<BYTE>(packed | (source[done + bit] & 1) << (7 - bit));
        destination[done / 8] = packed;
    }
}

}  // namespace

// The decoder writes one byte per pixel whatever the depth, so rows are packed
// here once each. A value too large for the depth, which a valid file does not
// hold, is cut to the bits the depth has, so it never spills into its neighbour.
void StoreGifRow(BYTE* destination, const GifPixels& pixels, WORD row, WORD width, WORD count, WORD bitCount)
{
    const BYTE* source = pixels.bytes + static_cast<DWORD>(row) * width;
    switch (bitCount) {
        case 8:
            hmemcpy(destination, source, count);
            break;
        case 4:
            PackRow4(destination, source, count);
            break;
        case 1:
            PackRow1(destination, source, count);
            break;
        default:
            break;
    }
}

}  // namespace gif_detail
