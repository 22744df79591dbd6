// LZW decoding of one GIF image into its pixel buffer, one byte per pixel,
// and the packing of decoded rows into the canvas.
//
// Every string of the table has already been written once into the pixel
// buffer: an entry is the string of the code before it followed by the first
// pixel of the code that made it, and those lie side by side in the output.
// So each entry keeps where it starts and how long it is, and decoding a code
// is one copy from earlier in the buffer, with no walk down a prefix chain.
//
// The decoder has three stages: the sub-blocks the data come in, the codes
// their bits make, and the string table that turns codes into pixels. Once
// the image's pixels are all there, nothing more can show: the rest of the
// data is passed over sub-block by sub-block, undecoded, so a file of a few
// pixels and a long stream of codes costs no more than stepping over it.
// Until then every string was copied whole, with one exception: a string
// that runs past the end of the buffer, which is cut, and which also fills
// the image. So a string a code names is always whole where its entry says.
//
// No code reaches an entry left over from an earlier image or table: an
// entry is always added below the next code, and the first code after a
// reset must be a root.
#include <cstring>
#include <span>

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
    for (WORD code = 0; code < clearCode; ++code)
        table.entries[code] = GifString{0, 1, static_cast<BYTE>(code)};
    for (int value = 0; value < 256; ++value)
        table.roots[value] = static_cast<BYTE>(value);
    std::memset(table.roots + 256, 0, sizeof table.roots - 256);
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

// The start of a string that reaches past the end of the buffer: its
// `length` pixels are `source`'s string and, when `extended`, `lastPixel`.
void PutStringCut(BYTE* out, BYTE* end, const BYTE* source, DWORD length, bool extended, BYTE lastPixel)
{
    const DWORD room = static_cast<DWORD>(end - out);
    const DWORD copied = extended ? length - 1 : length;
    for (DWORD i = 0; i < copied && i < room; ++i)
        out[i] = source[i];
    if (extended && copied < room) out[copied] = lastPixel;
}

// Clears what the last copy wrote past the string.
void ClearOvershoot(BYTE* out, BYTE* end)
{
    const DWORD room = static_cast<DWORD>(end - out);
    std::memset(out, 0, room < kCopyOvershoot ? room : kCopyOvershoot);
}

// Stage 1: the image data as its sub-blocks, each a size byte (1 to 255) and
// that many bytes, up to the zero-length one that ends them.
class GifSubBlocks {
public:
    explicit GifSubBlocks(GifByteSource& input) : m_input(input) {}

    // The bytes of the next sub-block; none at the terminator or the end of
    // the file. A sub-block cut short by the end of the file reads as zeros.
    [[gnu::always_inline]] std::span<const BYTE> Next()
    {
        BYTE size = 0;
        if (m_input.Read(&size, 1) != 1 || size == 0) return {};
        m_input.ReadField(m_block, size);
        return {m_block, size};
    }

    // Reads up to and including the terminator, so that no data byte is
    // taken for a block of the file.
    void SkipRest()
    {
        while (!Next().empty()) {
        }
    }

private:
    GifByteSource& m_input;
    BYTE m_block[kSubBlockSize];
};

// Stage 2: the sub-blocks' bits as codes, least significant bit first, a
// code running on from one sub-block into the next. The bits are taken in
// up to 7 bytes at a time, so that most codes cost no load of their own.
class GifCodeReader {
public:
    explicit GifCodeReader(GifSubBlocks& blocks) : m_blocks(blocks) {}

    // The next code `width` bits wide (at most 12); false when the data end first.
    [[gnu::always_inline]] bool Next(unsigned width, unsigned& code)
    {
        if (m_bits < width) {
            Fill(width);
            if (m_bits < width) return false;
        }
        code = static_cast<unsigned>(m_accumulator) & ((1u << width) - 1);
        m_accumulator >>= width;
        m_bits -= width;
        return true;
    }

private:
    // Tops the accumulator up from the sub-block at hand, and goes on to the
    // next sub-block only while the code still lacks bits: the terminator
    // is read only when the data end inside a code. Kept inline, so that
    // the reader's state never leaves its registers: a call that took its
    // address would make every pixel store reload it.
    [[gnu::always_inline]] void Fill(unsigned width)
    {
        if (m_end - m_at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, m_at, sizeof word);
            m_accumulator |= word << m_bits;
            m_at += (63 - m_bits) >> 3;
            m_bits |= 56;
            return;
        }
        while (m_bits <= 56 && m_at != m_end) {
            m_accumulator |= static_cast<std::uint64_t>(*m_at++) << m_bits;
            m_bits += 8;
        }
        while (m_bits < width) {
            const std::span<const BYTE> block = m_blocks.Next();
            if (block.empty()) return;
            m_at = block.data();
            m_end = m_at + block.size();
            while (m_bits <= 56 && m_at != m_end) {
                m_accumulator |= static_cast<std::uint64_t>(*m_at++) << m_bits;
                m_bits += 8;
            }
        }
    }

    GifSubBlocks& m_blocks;
    const BYTE* m_at = nullptr;
    const BYTE* m_end = nullptr;
    std::uint64_t m_accumulator = 0;  // the oldest unread bit in bit 0
    unsigned m_bits = 0;
};

// Where the image's pixels go: the buffer, where the image is full, and the
// end of its slack.
struct GifOutput {
    BYTE* base;
    BYTE* full;
    BYTE* end;
};

// Stage 3: the string table turns codes into pixels, until the image is
// full, an end code or an invalid code, or the data end. `out` is left
// after the last pixel written. The running state lives in local variables:
// the pixel stores go through byte pointers, which may alias anything, so
// state kept in memory would be stored and loaded again around every pixel.
GifDataEnd ExpandCodes(GifSubBlocks& blocks, GifStringTable& strings, unsigned minCodeSize, const GifOutput& pixels,
                       BYTE*& outPosition)
{
    GifString* const table = strings.entries;
    const BYTE* const roots = strings.roots;
    BYTE* const base = pixels.base;
    BYTE* const full = pixels.full;
    BYTE* const end = pixels.end;
    const unsigned clearCode = 1u << minCodeSize;
    const unsigned endCode = clearCode + 1;
    GifCodeReader codes(blocks);
    BYTE* out = base;
    unsigned codeWidth = minCodeSize + 1u;
    unsigned nextCode = clearCode + 2;  // the entry the next new string gets
    unsigned oldCode = kNoCode;         // kNoCode at the start and after a clear code
    DWORD oldStart = 0;                 // where the string of the old code was written
    const auto done = [&](GifDataEnd how) {
        outPosition = out;
        return how;
    };

    // Once every pixel is there nothing more can show: the codes that follow
    // are not decoded, as other programs do not decode them either.
    unsigned code = 0;
    while (out < full || base == full) {
        if (!codes.Next(codeWidth, code)) return done(GifDataEnd::Unfinished);
        if (code == clearCode) {
            codeWidth = minCodeSize + 1u;
            nextCode = clearCode + 2;
            oldCode = kNoCode;
            continue;
        }
        if (code == endCode) return done(out >= full ? GifDataEnd::Complete : GifDataEnd::EndedEarly);
        const DWORD start = static_cast<DWORD>(out - base);
        if (oldCode == kNoCode) {
            // After a reset the first code stands alone and must be a root:
            // entries from the clear code upward are not defined yet.
            if (code >= clearCode) return done(GifDataEnd::Invalid);
            if (out < full) *out++ = static_cast<BYTE>(code);
        } else {
            if (code > nextCode) return done(GifDataEnd::Invalid);
            if (out < full) {
                // A code equal to the next code is the string before followed
                // by that string's first pixel: the one string that can be
                // sent before it is known.
                const bool extended = code == nextCode;
                const GifString source = table[extended ? oldCode : code];
                const DWORD length = source.length + (extended ? 1u : 0u);
                // Both kinds of string begin with the source's string. A root
                // is copied from its own pixel, chosen without a branch: roots
                // and longer strings alternate at random in a photograph.
                const BYTE* from = source.length == 1 ? roots + source.first : base + source.start;
                if (length + kCopyOvershoot <= static_cast<DWORD>(end - out)) {
                    CopyString(out, from, source.length);
                    if (extended) out[length - 1] = source.first;
                    out += length;
                } else {
                    PutStringCut(out, end, from, length, extended, source.first);
                    out = end;
                }
                // A full table adds nothing until the encoder sends a clear code.
                if (nextCode < kCodeLimit) {
                    const GifString old = table[oldCode];
                    table[nextCode] = GifString{oldStart, static_cast<WORD>(old.length + 1), old.first};
                }
            }
            if (nextCode < kCodeLimit) ++nextCode;
        }
        // The width grows as soon as the next code no longer fits it, up to
        // 12 bits. With the standard's minimum code sizes of 2 and more this
        // happens exactly when the next code reaches a power of two; below 2
        // the next code starts beyond the first width, so the check also
        // follows the first code.
        if (nextCode >= (1u << codeWidth) && codeWidth < kMaxCodeWidth) ++codeWidth;
        oldCode = code;
        oldStart = start;
    }
    return done(GifDataEnd::Complete);
}

}  // namespace

GifDataEnd DecodeGifData(GifContext& context, const GifPixels& pixels, WORD width, WORD height)
{
    BYTE minCodeSize = 0;
    context.input.Read(&minCodeSize, 1);
    if (minCodeSize > kMaxMinCodeSize) return GifDataEnd::Invalid;
    SetUpRoots(context.table, static_cast<WORD>(1u << minCodeSize));

    const GifOutput output{pixels.bytes, pixels.bytes + static_cast<DWORD>(width) * height,
                           pixels.bytes + pixels.size};
    GifSubBlocks blocks(context.input);
    BYTE* out = output.base;
    GifDataEnd how = ExpandCodes(blocks, context.table, minCodeSize, output, out);
    // Without an end code the data must fill the image; what follows the
    // last pixel, or an end or invalid code, is passed over.
    if (how != GifDataEnd::Unfinished) blocks.SkipRest();
    if (how == GifDataEnd::Unfinished && out == output.full) how = GifDataEnd::Complete;
    // Pixels the data did not supply must read 0, so the overshoot of the
    // last copy is cleared again.
    ClearOvershoot(out, output.end);
    return how;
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
