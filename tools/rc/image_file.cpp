/*
 * Decodes a one-image icon or cursor file, held in memory, into the record passed by the caller.
 * Both readers take the same path: ReadDirectory checks the single directory entry, DecodeImage
 * expands the DIB into top-down arrays with one element per pixel, and the reader packs those into
 * masks or 32-bit colours. A bad file makes the helpers throw FileError, which the readers turn
 * into their returned message. The record is written after the last check has passed, so a refused
 * file leaves it untouched.
 */
#include "tools/rc/image_file.h"

#include "platform/bitmap.h"

namespace rc {
namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

struct FileError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message)
{
    throw FileError{message};
}

// Bounds-checked little-endian view of the file. It keeps a reference, so the vector must outlive
// it.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    std::uint32_t U8(std::size_t offset) const
    {
        Need(offset, 1);
        return m_bytes[offset];
    }
    std::uint32_t U16(std::size_t offset) const { return U8(offset) | (U8(offset + 1) << 8); }
    std::uint32_t U32(std::size_t offset) const { return U16(offset) | (U16(offset + 2) << 16); }
    void Need(std::size_t offset, std::size_t count) const
    {
        // The offset is compared first so that the subtraction cannot wrap; adding offset and
        // count instead could. A count of 0 at the very end passes.
        if (offset > m_bytes.size() || count > m_bytes.size() - offset) Fail("the file is truncated");
    }
    std::size_t Size() const { return m_bytes.size(); }

private:
    const std::vector<std::uint8_t>& m_bytes;
};

struct DirectoryEntry {
    int width;
    int height;
    std::uint32_t hotX;  // the planes field of an icon
    std::uint32_t hotY;  // the bit count field of an icon
    std::uint32_t offset;
    std::uint32_t size;
};

DirectoryEntry ReadDirectory(const Bytes& bytes, std::uint16_t type)
{
    if (bytes.Size() < kDirectorySize || bytes.U16(0) != 0 ||
        (bytes.U16(2) != kIconType && bytes.U16(2) != kCursorType))
        Fail("not an icon or cursor file");
    if (bytes.U16(2) != type) Fail(type == kIconType ? "a cursor file, not an icon" : "an icon file, not a cursor");
    std::uint32_t count = bytes.U16(4);
    if (count == 0) Fail("the file holds no image");
    if (count != 1) Fail("the file holds " + std::to_string(count) + " images; one is expected");
    DirectoryEntry entry;
    std::size_t at = kDirectorySize;
    bytes.Need(at, kEntrySize);
    // A size byte of 0 stands for 256.
    entry.width = bytes.U8(at) ? static_cast<int>(bytes.U8(at)) : 256;
    entry.height = bytes.U8(at + 1) ? static_cast<int>(bytes.U8(at + 1)) : 256;
    entry.hotX = bytes.U16(at + 4);
    entry.hotY = bytes.U16(at + 6);
    entry.size = bytes.U32(at + 8);
    entry.offset = bytes.U32(at + 12);
    bytes.Need(entry.offset, entry.size);
    return entry;
}

// One decoded image: the colour of each pixel (alpha as stored for 32 bits,
// else 0xFF), its palette index for palette images, and its AND mask bit.
struct Decoded {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool alphaStored = false;  // 32 bits with some nonzero alpha
    std::vector<std::uint32_t> colors;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint8_t> andBits;
};

std::size_t Stride(int width, int bitCount)
{
    return static_cast<std::size_t>(
        DibRowStride(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount)));
}

// Extracts one pixel of under 8 bits; the leftmost pixel sits in the highest bits of a byte. For x
// = 3 at 4 bits, bit is 12, so byte 1 is read with shift 0 and gives its low nibble; x = 2 gives
// shift 4 and the high nibble.
std::uint32_t PixelBits(const Bytes& bytes, std::size_t rowStart, int x, int bitCount)
{
    if (bitCount >= 8) return 0;  // read by the caller byte-wise
    std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount);
    std::uint32_t byte = bytes.U8(rowStart + bit / 8);
    unsigned shift = static_cast<unsigned>(8 - bitCount - static_cast<int>(bit % 8));
    return (byte >> shift) & ((1u << bitCount) - 1);
}

Decoded DecodeImage(const Bytes& bytes, const DirectoryEntry& entry)
{
    std::size_t at = entry.offset;
    if (entry.size >= 8 && bytes.U32(at) == 0x474E5089u) Fail("PNG-compressed images are not supported");
    if (entry.size < kInfoHeaderSize || bytes.U32(at) != kInfoHeaderSize) Fail("the image has no 40-byte DIB header");
    Decoded image;
    auto width = static_cast<std::int32_t>(bytes.U32(at + 4));
    auto height = static_cast<std::int32_t>(bytes.U32(at + 8));
    image.bitCount = static_cast<int>(bytes.U16(at + 14));
    // A 32 by 32 entry needs a DIB of 32 by 64. Entry sizes run from 1 to 256, so this also
    // refuses negative heights, which mark top-down DIBs, and keeps the size arithmetic below
    // small.
    if (width != entry.width || height != 2 * entry.height)
        Fail("the image's size does not match its directory entry (the DIB height counts the AND mask too)");
    if (bytes.U16(at + 12) != 1) Fail("the image must have one plane");
    if (bytes.U32(at + 16) != 0) Fail("compressed images are not supported");
    int bits = image.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        Fail("unsupported bit count " + std::to_string(bits) + " (1, 4, 8, 24 or 32)");
    image.width = entry.width;
    image.height = entry.height;

    std::uint32_t paletteSize = 0;
    if (bits <= 8) {
        std::uint32_t used = bytes.U32(at + 32);
        // A count of 0 means a full palette, 16 entries at 4 bits. A shorter one is allowed and
        // moves the pixel data forward, since xorRows follows the palette.
        paletteSize = used ? used : (1u << bits);
        if (paletteSize > (1u << bits)) Fail("the palette has more entries than the bit count allows");
    }
    std::size_t palette = at + kInfoHeaderSize;
    // Palette entries take 4 bytes each; at 24 and 32 bits paletteSize is 0 and the colour rows
    // follow the header at once.
    std::size_t xorRows = palette + 4 * static_cast<std::size_t>(paletteSize);
    std::size_t xorStride = Stride(image.width, bits);
    std::size_t andRows = xorRows + xorStride * static_cast<std::size_t>(image.height);
    std::size_t andStride = Stride(image.width, 1);
    // With rows padded to 4 bytes, a 32 by 32 image at 1 bit takes 40 + 8 + 128 + 128 = 304 bytes.
    std::size_t end = andRows + andStride * static_cast<std::size_t>(image.height);
    if (end - at > entry.size) Fail("the image is larger than its directory entry says");
    bytes.Need(at, end - at);

    std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.colors.resize(count);
    image.indices.resize(count);
    image.andBits.resize(count);
    for (int y = 0; y < image.height; ++y) {
        // Rows are stored bottom-up.
        std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
        std::size_t xorRow = xorRows + row * xorStride;
        std::size_t andRow = andRows + row * andStride;
        for (int x = 0; x < image.width; ++x) {
            std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
            std::uint32_t color;
            if (bits <= 8) {
                std::uint32_t index =
                    bits == 8 ? bytes.U8(xorRow + static_cast<std::size_t>(x)) : PixelBits(bytes, xorRow, x, bits);
                // Needed for short palettes: with 10 entries at 4 bits, index 12 would otherwise
                // take pixel data for a colour.
                if (index >= paletteSize)
                    Fail("a pixel refers to palette entry " + std::to_string(index) + " of " +
                         std::to_string(paletteSize));
                image.indices[i] = index;
                std::size_t quad = palette + 4 * index;
                // Palette entries and pixels store blue first, then green and red. The fourth
                // palette byte is not read; the colour is made opaque instead.
                color = 0xFF000000u | (bytes.U8(quad + 2) << 16) | (bytes.U8(quad + 1) << 8) | bytes.U8(quad);
            } else {
                std::size_t pixel = xorRow + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
                std::uint32_t alpha = bits == 32 ? bytes.U8(pixel + 3) : 0xFF;
                // One nonzero alpha anywhere marks the whole image. When all are 0 the flag stays
                // false, and ReadIconFile goes by the AND mask.
                if (bits == 32 && alpha) image.alphaStored = true;
                color = (alpha << 24) | (bytes.U8(pixel + 2) << 16) | (bytes.U8(pixel + 1) << 8) | bytes.U8(pixel);
            }
            image.colors[i] = color;
            image.andBits[i] = static_cast<std::uint8_t>(PixelBits(bytes, andRow, x, 1));
        }
    }
    return image;
}

// Sets the pixel's bit in a mask with rows padded to whole bytes, highest bit leftmost. At width
// 12, x = 9 and y = 1 give index 1 * 2 + 1 = 3 and bit 0x40. Bits are never cleared, so the mask
// must start zeroed and at full size.
void SetBit(std::vector<std::uint8_t>& mask, int width, int x, int y)
{
    std::size_t index =
        static_cast<std::size_t>(y) * static_cast<std::size_t>((width + 7) / 8) + static_cast<std::size_t>(x / 8);
    mask[index] = static_cast<std::uint8_t>(mask[index] | (0x80 >> (x % 8)));
}

}  // namespace

std::string ReadCursorFile(const std::vector<std::uint8_t>& data, CursorEntry& cursor)
{
    try {
        Bytes bytes(data);
        DirectoryEntry entry = ReadDirectory(bytes, kCursorType);
        Decoded image = DecodeImage(bytes, entry);
        if (image.bitCount != 1) Fail("a cursor must be monochrome (1 bit per pixel)");
        // The hot spot must be a pixel of the image, so it is at most 255 and fits the 16-bit
        // fields below.
        if (entry.hotX >= static_cast<std::uint32_t>(image.width) ||
            entry.hotY >= static_cast<std::uint32_t>(image.height))
            Fail("the hot spot lies outside the cursor");
        cursor.width = static_cast<std::int16_t>(image.width);
        cursor.height = static_cast<std::int16_t>(image.height);
        cursor.hotX = static_cast<std::int16_t>(entry.hotX);
        cursor.hotY = static_cast<std::int16_t>(entry.hotY);
        // Rows here are padded to bytes, not to 4 bytes as in the file, so the bits are repacked
        // one by one.
        std::size_t maskSize = static_cast<std::size_t>((image.width + 7) / 8) * static_cast<std::size_t>(image.height);
        cursor.andMask.assign(maskSize, 0);
        cursor.xorMask.assign(maskSize, 0);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                std::size_t i = static_cast<std::size_t>(y * image.width + x);
                // A monochrome cursor's colour bits are its XOR mask, whatever
                // its two palette entries say.
                if (image.andBits[i]) SetBit(cursor.andMask, image.width, x, y);
                if (image.indices[i]) SetBit(cursor.xorMask, image.width, x, y);
            }
        }
        return {};
    } catch (const FileError& error) {
        return error.message;
    }
}

std::string ReadIconFile(const std::vector<std::uint8_t>& data, IconEntry& icon)
{
    try {
        Bytes bytes(data);
        DirectoryEntry entry = ReadDirectory(bytes, kIconType);
        Decoded image = DecodeImage(bytes, entry);
        icon.width = static_cast<std::int16_t>(image.width);
        icon.height = static_cast<std::int16_t>(image.height);
        icon.pixels.resize(image.colors.size());
        for (std::size_t i = 0; i < image.colors.size(); ++i) {
            // Stored alpha wins; otherwise the AND mask says what is transparent.
            bool transparent = image.alphaStored ? (image.colors[i] >> 24) == 0 : image.andBits[i] != 0;
            // Transparent pixels become 0, colour included. The last branch forces alpha to 0xFF
            // because a 32-bit image with no stored alpha has 0 there and would otherwise come out
            // fully transparent.
            if (transparent)
                icon.pixels[i] = 0;
            else if (image.alphaStored)
                icon.pixels[i] = image.colors[i];
            else
                icon.pixels[i] = 0xFF000000u | (image.colors[i] & 0x00FFFFFFu);
        }
        return {};
    } catch (const FileError& error) {
        return error.message;
    }
}

}  // namespace rc
