// A small GIF writer for the tests: LZW codes, sub-blocks, images and whole files.
#include "tests/formats/gif_encoder.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace gif_test {
namespace {

// Builds GIF files in memory, from raw pixels or from data the caller has already packed. Pixels
// become LZW codes, the codes become bytes, and the bytes are split into sub-blocks placed after
// an image descriptor. The compressor and the packer count table entries separately and share only
// this limit, so a change to one count must be matched in the other. GifBuilder appends as it is
// called, so calls have to follow file order, trailer last.
constexpr int kCodeLimit = 4096;

// Low byte first, as GIF stores 16-bit fields: 65530 becomes FA FF.
void Put16(Bytes& bytes, int value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutTable(Bytes& bytes, const std::vector<Rgb>& table)
{
    for (const Rgb& color : table) {
        bytes.push_back(color.r);
        bytes.push_back(color.g);
        bytes.push_back(color.b);
    }
}

// 16 entries give 3. An empty table throws, so both callers test for it first.
int SizeFieldOf(std::size_t entries)
{
    for (int field = 0; field < 8; ++field) {
        if (entries == (2u << field)) return field;
    }
    throw std::invalid_argument("a GIF color table holds 2, 4, ... 256 entries");
}

}  // namespace

Rgb TestColor(int index)
{
    // Green falls by one per index, which alone keeps indices 0 to 255 apart.
    return Rgb{static_cast<std::uint8_t>(index * 3 + 1), static_cast<std::uint8_t>(255 - index),
               static_cast<std::uint8_t>(index * 7 + 5)};
}

std::vector<Rgb> TestPalette(int count)
{
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(TestColor(i));
    return palette;
}

// Extends the current string while the table knows it, otherwise emits its code and stores the
// longer string. Pixels 1, 1, 1 at minCodeSize 2 give 4, 1, 6, 5: clear, root 1, new entry 6, end.
Codes CompressGifPixels(int minCodeSize, const Bytes& pixels, bool endCode)
{
    const int clear = 1 << minCodeSize;
    Codes codes{static_cast<std::uint16_t>(clear)};
    std::map<std::pair<int, int>, int> table;  // (string code, next pixel) -> code
    int next = clear + 2;
    int current = -1;
    for (std::uint8_t pixel : pixels) {
        // A larger value would collide with the clear code, the end code or a string's code.
        if (pixel >= clear) throw std::invalid_argument("pixel value above the roots");
        if (current < 0) {
            current = pixel;
            continue;
        }
        auto found = table.find({current, pixel});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        codes.push_back(static_cast<std::uint16_t>(current));
        if (next < kCodeLimit) {
            table[{current, pixel}] = next++;
        } else {
            // Once code 4095 is taken, the next miss emits its string and then a clear code. The
            // pending pixel survives the reset and starts the first string of the new table.
            codes.push_back(static_cast<std::uint16_t>(clear));
            table.clear();
            next = clear + 2;
        }
        current = pixel;
    }
    if (current >= 0) codes.push_back(static_cast<std::uint16_t>(current));
    if (endCode) codes.push_back(static_cast<std::uint16_t>(clear + 1));
    return codes;
}

Bytes PackGifCodes(int minCodeSize, const Codes& codes)
{
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1;
    int next = clear + 2;
    bool first = true;
    std::uint32_t accumulator = 0;
    int bits = 0;
    Bytes out;
    for (std::uint16_t code : codes) {
        accumulator |= static_cast<std::uint32_t>(code & ((1u << width) - 1)) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
            accumulator >>= 8;
            bits -= 8;
        }
        // The decoder's bookkeeping: a clear code resets, the first code after
        // it adds nothing, every later one adds an entry while there is room,
        // and after each the width grows when the next entry no longer fits.
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        if (!first && next < kCodeLimit) ++next;
        first = false;
        // With minCodeSize 2 the third code after a clear brings next to 8, so the fourth is
        // written with 4 bits. The compressor is one entry ahead and has just assigned code 8,
        // which may be that fourth code.
        if (next >= (1 << width) && width < 12) ++width;
    }
    if (bits > 0) out.push_back(static_cast<std::uint8_t>(accumulator & 0xFF));
    return out;
}

// 300 bytes become blocks of 255 and 45; empty data gives the terminator alone. A blockSize of 0
// would never advance, and one above 255 would not fit the size byte.
Bytes FrameSubBlocks(const Bytes& data, std::size_t blockSize, bool terminator)
{
    Bytes out;
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        std::size_t size = std::min(blockSize, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    if (terminator) out.push_back(0);
    return out;
}

// Each pass is a first row and a step: ten rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
Bytes InterlaceRows(const Bytes& pixels, int width, int height)
{
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    Bytes out;
    for (const auto& pass : kPasses) {
        for (int row = pass[0]; row < height; row += pass[1]) {
            out.insert(out.end(), pixels.begin() + row * width, pixels.begin() + (row + 1) * width);
        }
    }
    return out;
}

GifBuilder::GifBuilder(int width, int height, int sizeField, bool globalTable, std::vector<Rgb> table,
                       const std::string& version)
{
    const std::string signature = "GIF" + version;
    m_bytes.assign(signature.begin(), signature.end());
    Put16(m_bytes, width);
    Put16(m_bytes, height);
    // A given table overrides sizeField, so the flags byte matches the entries that follow.
    if (globalTable && !table.empty()) sizeField = SizeFieldOf(table.size());
    m_bytes.push_back(static_cast<std::uint8_t>((globalTable ? 0x80 : 0) | 0x70 | (sizeField & 7)));
    m_bytes.push_back(0);  // background color index
    m_bytes.push_back(0);  // aspect ratio
    if (globalTable) PutTable(m_bytes, table.empty() ? TestPalette(2 << (sizeField & 7)) : table);
}

void GifBuilder::Descriptor(const GifImageSpec& image)
{
    m_bytes.push_back(0x2C);
    Put16(m_bytes, image.left);
    Put16(m_bytes, image.top);
    Put16(m_bytes, image.width);
    Put16(m_bytes, image.height);
    int field = image.localTable.empty() ? image.localSizeField : SizeFieldOf(image.localTable.size());
    std::uint8_t flags = image.interlaced ? 0x40 : 0;
    // A field of -1 leaves the table bit clear and no table follows; 2 sets 0x82 and 8 entries
    // follow.
    if (field >= 0) flags = static_cast<std::uint8_t>(flags | 0x80 | (field & 7));
    m_bytes.push_back(flags);
    if (field >= 0) PutTable(m_bytes, image.localTable.empty() ? TestPalette(2 << (field & 7)) : image.localTable);
}

GifBuilder& GifBuilder::Image(const GifImageSpec& image)
{
    Bytes rows = image.interlaced ? InterlaceRows(image.pixels, image.width, image.height) : image.pixels;
    Bytes packed = PackGifCodes(image.minCodeSize, CompressGifPixels(image.minCodeSize, rows));
    return ImageData(image, FrameSubBlocks(packed));
}

// Sets the interlaced flag from the spec but keeps data in the order given and never reads
// image.pixels; Image reorders the rows beforehand.
GifBuilder& GifBuilder::ImageData(const GifImageSpec& image, const Bytes& data)
{
    Descriptor(image);
    m_bytes.push_back(static_cast<std::uint8_t>(image.minCodeSize));
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    return *this;
}

// Each block needs 1 to 255 bytes: its size goes into one byte, and an empty block would read as
// the terminator.
GifBuilder& GifBuilder::Extension(std::uint8_t label, const std::vector<Bytes>& blocks)
{
    m_bytes.push_back(0x21);
    m_bytes.push_back(label);
    for (const Bytes& block : blocks) {
        m_bytes.push_back(static_cast<std::uint8_t>(block.size()));
        m_bytes.insert(m_bytes.end(), block.begin(), block.end());
    }
    m_bytes.push_back(0);
    return *this;
}

GifBuilder& GifBuilder::Raw(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

GifBuilder& GifBuilder::Trailer()
{
    m_bytes.push_back(0x3B);
    return *this;
}

}  // namespace gif_test
