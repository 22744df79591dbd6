// The picture samples: the sources written here, the variants made by the
// tools or rewritten from their files, and the readings to compare with.
#include "tests/support/picture_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/bitmap.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

namespace {

// A row takes 57 bytes at 24 bits and is padded to 60; at 8 bits 19 become 20, at 4 bits 10 become
// 12, and at 1 bit 3 become 4.
constexpr int kWidth = 19;  // odd, so that rows carry padding at every depth
// Differs from the width, so a reader that swaps the axes is caught by the size alone.
constexpr int kHeight = 7;

std::uint32_t Get16(const std::string& b, std::size_t at)
{
    // The cast to uint8_t keeps a byte such as 0xFF at 255 where char is signed. at() throws past
    // the end, so a truncated file raises an exception instead of giving a made-up value.
    return static_cast<std::uint8_t>(b.at(at)) | static_cast<std::uint8_t>(b.at(at + 1)) << 8;
}
std::uint32_t Get32(const std::string& b, std::size_t at)
{
    return Read32(b, at);
}
void Set32(std::string& b, std::size_t at, std::uint32_t value)
{
    // Overwrites four bytes in place, lowest first. The string must already reach at + 3, because
    // nothing is appended.
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = static_cast<char>(value >> (8 * i) & 0xFF);
}
std::string Le16(std::uint32_t value)
{
    // Only the low 16 bits are kept; Le32 relies on this when it passes the two halves one after
    // the other.
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
std::string Le32(std::uint32_t value)
{
    // The low half goes first: 54 becomes the bytes 36 00 00 00.
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// ---- Sources --------------------------------------------------------------

std::uint32_t ManyColors(int x, int y)
{
    // Pixel (1, 1) is 0x0D2607. Neither x * 13 nor y * 37 + x passes 255 at this size, so all 133
    // pixels differ, and limiting the picture to 200 colours need not merge any.
    return static_cast<std::uint32_t>((x * 13) & 255) << 16 | ((y * 37 + x) & 255) << 8 | ((x * y * 7) & 255);
}

// Sixteen colours far apart; index (x + 2y) mod 16.
std::uint32_t SixteenColors(int x, int y)
{
    static const std::uint32_t palette[16] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                              0x00FFFF, 0xFF00FF, 0x808080, 0x800000, 0x008000, 0x000080,
                                              0xC08040, 0x40C080, 0x8040C0, 0x30A0F0};
    // The first row alone runs through all sixteen entries, since it is 19 pixels wide. Each
    // further row starts two entries later.
    return palette[(x + 2 * y) % 16];
}

// The eight colours of 0 and 255 channels: exact at every channel depth.
std::uint32_t Primaries(int x, int y)
{
    // Bit 2 of i switches red, bit 1 green and bit 0 blue, so i = 5 gives 0xFF00FF.
    const int i = (x + y) % 8;
    return (i & 4 ? 0xFF0000u : 0) | (i & 2 ? 0x00FF00u : 0) | (i & 1 ? 0x0000FFu : 0);
}

std::uint8_t GrayLevel(int x, int y)
{
    // The sum wraps at 256: the last pixel, (18, 6), has 234 + 66 = 300 and so level 44.
    return static_cast<std::uint8_t>((x * 13 + y * 11) & 255);
}

// Opacity of every kind: none, full and many levels between.
std::uint8_t Opacity(int x, int y)
{
    // Every fifth pixel along a row is fully opaque or fully clear by the parity of x: (0, 0) gets
    // 255 and (1, 4) gets 0. Others take a computed level, such as 65 at (1, 1).
    if ((x + y) % 5 == 0) return x % 2 ? 0 : 255;
    return static_cast<std::uint8_t>((x * 40 + y * 25) % 256);
}

std::string Ppm(std::uint32_t (*color)(int, int))
{
    // Binary PPM: a text header, one line break, then three bytes a pixel with no row padding.
    std::string bytes = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = color(x, y);
            // The top byte needs no mask, because the colour functions leave bits 24 to 31 clear.
            bytes += {static_cast<char>(c >> 16), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c & 0xFF)};
        }
    }
    return bytes;
}

std::string Pgm(std::uint8_t (*level)(int, int))
{
    // The same layout as in Ppm, but with one byte a pixel.
    std::string bytes = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            bytes += static_cast<char>(level(x, y));
    }
    return bytes;
}

bool WriteSources(const std::string& folder)
{
    WriteFile(folder + "/src.ppm", Ppm(ManyColors));
    WriteFile(folder + "/s16.ppm", Ppm(SixteenColors));
    WriteFile(folder + "/p8.ppm", Ppm(Primaries));
    WriteFile(folder + "/gray.pgm", Pgm(GrayLevel));
    WriteFile(folder + "/mask.pgm", Pgm(Opacity));
    // The grey levels of mask.pgm become the opacity of the picture before it. The fragment is
    // used three times, to give RGB, grey and sixteen-colour sources with the same alpha.
    const std::string alpha = " mask.pgm -alpha off -compose CopyOpacity -composite ";
    // The && chain stops at the first failure, so the one status at the end covers all three
    // conversions.
    const std::string command = "cd " + Quoted(folder) + " && convert src.ppm" + alpha +
                                "rgba.pam && convert gray.pgm" + alpha + "graya.pam && convert s16.ppm" + alpha +
                                "pala.pam";
    return std::system(command.c_str()) == 0;
}

// ---- Rewrites of tool-made BMP files ---------------------------------------

struct BmpParts {
    std::uint32_t headerSize;
    std::int32_t width;
    // Positive for rows stored bottom-up, negative for top-down.
    std::int32_t height;
    std::uint32_t bitCount;
    // Counted from the start of the file, not from the end of the headers.
    std::uint32_t offBits;
};

BmpParts PartsOf(const std::string& b)
{
    // The file header takes 14 bytes, so each header field lies 14 further on than within the info
    // header: width at 18, height at 22, depth at 28. This holds for headers of 40 bytes and more;
    // the 12-byte form has 16-bit sizes elsewhere.
    return {Get32(b, 14), static_cast<std::int32_t>(Get32(b, 18)), static_cast<std::int32_t>(Get32(b, 22)),
            Get16(b, 28), Get32(b, 10)};
}

std::size_t StrideOf(std::int32_t width, std::uint32_t bitCount)
{
    // Gives the bytes of a stored row with its padding. The width must not be negative, as the
    // cast would turn it into a huge number.
    return static_cast<std::size_t>(DibRowStride(static_cast<std::uint64_t>(width), bitCount));
}

// A 124-byte header cut to the 108 bytes of the older form.
std::string ToV4Header(const std::string& v5)
{
    // Drops the last 16 bytes of the header and keeps the rest. The file size, the offset of the
    // rows and the header's own length must then all follow, or a reader would start 16 bytes into
    // the pixels.
    std::string b = v5.substr(0, 14 + 108) + v5.substr(14 + 124);
    Set32(b, 2, static_cast<std::uint32_t>(b.size()));
    Set32(b, 10, Get32(v5, 10) - 16);
    Set32(b, 14, 108);
    return b;
}

// The rows turned top-down, with a negative height saying so.
std::string ToTopDown(const std::string& bottomUp)
{
    const BmpParts p = PartsOf(bottomUp);
    const std::size_t stride = StrideOf(p.width, p.bitCount);
    std::string b = bottomUp.substr(0, p.offBits);
    // Stored row p.height - 1 is the top of a bottom-up picture, so it is copied first. Whole
    // strides are moved, padding included, and the file keeps its length.
    for (int row = p.height - 1; row >= 0; --row)
        b += bottomUp.substr(p.offBits + row * stride, stride);
    // The sign is stored in two's complement: height 7 becomes FFFFFFF9.
    Set32(b, 22, static_cast<std::uint32_t>(-p.height));
    return b;
}

// A 24-bit file as 32 bits with bitfield masks after a 40-byte header.
std::string To32BitFields(const std::string& rgb)
{
    const BmpParts p = PartsOf(rgb);
    // The source rows carry padding, so each is found by its stride. The 32-bit rows need none, as
    // four bytes a pixel always end on a multiple of four.
    const std::size_t stride = StrideOf(p.width, 24);
    std::string rows;
    for (int row = 0; row < p.height; ++row) {
        for (int x = 0; x < p.width; ++x) {
            const std::size_t at = p.offBits + row * stride + 3 * x;
            // Blue in bits 8-15, green in 16-23, red in 24-31: not the plain order.
            rows += std::string{'\0', rgb.at(at), rgb.at(at + 1), rgb.at(at + 2)};
        }
    }
    // The three masks stand between header and rows, so the pixels begin at 14 + 40 + 12 = 66.
    std::string b = "BM" + Le32(14 + 40 + 12 + static_cast<std::uint32_t>(rows.size())) + Le32(0) + Le32(14 + 40 + 12);
    // Compression 3 is BI_BITFIELDS, which tells a reader to take the channels from the masks. The
    // height stays positive because the rows keep their bottom-up order.
    b += Le32(40) + Le32(p.width) + Le32(p.height) + Le16(1) + Le16(32) + Le32(3) + Le32(rows.size()) + Le32(2835) +
         Le32(2835) + Le32(0) + Le32(0);
    // Red, green and blue in that order. They fit the bytes above when a pixel is read as a
    // little-endian number: the last byte, red, is the highest.
    b += Le32(0xFF000000u) + Le32(0x00FF0000u) + Le32(0x0000FF00u);
    return b + rows;
}

// A 24-bit file as 16 bits in the plain 5-5-5 form.
std::string To16Bits555(const std::string& rgb)
{
    const BmpParts p = PartsOf(rgb);
    const std::size_t stride = StrideOf(p.width, 24);
    const std::size_t newStride = StrideOf(p.width, 16);
    std::string rows;
    for (int row = 0; row < p.height; ++row) {
        std::string line;
        for (int x = 0; x < p.width; ++x) {
            const std::size_t at = p.offBits + row * stride + 3 * x;
            const auto channel = [&](int i) {
                // Keeps the top five bits, so 255 becomes 31. Primaries lose nothing by this,
                // while levels in between would.
                return static_cast<std::uint32_t>(static_cast<std::uint8_t>(rgb.at(at + i))) >> 3;
            };
            // The source stores blue, green, red, so channel(2) is red and goes to the top: pure
            // red becomes 0x7C00, stored as 00 7C.
            line += Le16(channel(2) << 10 | channel(1) << 5 | channel(0));
        }
        // 19 pixels make 38 bytes, filled up to the stride of 40.
        line.resize(newStride, '\0');
        rows += line;
    }
    // With compression 0 no masks follow the header, so the rows start at 14 + 40 = 54.
    std::string b = "BM" + Le32(54 + static_cast<std::uint32_t>(rows.size())) + Le32(0) + Le32(54);
    b += Le32(40) + Le32(p.width) + Le32(p.height) + Le16(1) + Le16(16) + Le32(0) + Le32(rows.size()) + Le32(2835) +
         Le32(2835) + Le32(0) + Le32(0);
    return b + rows;
}

// An 8-bit file whose table holds only the entries its pixels use, as
// biClrUsed says.
std::string ToShortTable(const std::string& full)
{
    const BmpParts p = PartsOf(full);
    const std::size_t stride = StrideOf(p.width, 8);
    // Ends as the highest index in use plus one, so unused entries below that stay and no pixel
    // has to be renumbered. Starting at 1 keeps a picture made only of index 0 from getting a
    // count of 0, which would mean a full table.
    std::uint32_t used = 1;
    for (int row = 0; row < p.height; ++row) {
        for (int x = 0; x < p.width; ++x)
            used = std::max<std::uint32_t>(used, static_cast<std::uint8_t>(full.at(p.offBits + row * stride + x)) + 1);
    }
    // The table starts at 54 with four bytes an entry. If index 132 is the highest, 133 entries
    // stay and the rows move to 586.
    std::string b = full.substr(0, 54 + 4 * used) + full.substr(p.offBits);
    Set32(b, 2, static_cast<std::uint32_t>(b.size()));
    Set32(b, 10, 54 + 4 * used);
    // Without this count a reader would expect 256 entries and take pixels for colours.
    Set32(b, 46, used);
    return b;
}

// Six bytes between the table and the rows, which bfOffBits steps over.
std::string WithGapBeforeTheRows(const std::string& plain)
{
    const BmpParts p = PartsOf(plain);
    // The filler is not zero, so a reader that ignores the offset takes visibly wrong pixels from
    // it.
    std::string b = plain.substr(0, p.offBits) + std::string(6, '\x5A') + plain.substr(p.offBits);
    Set32(b, 2, static_cast<std::uint32_t>(b.size()));
    // Only the offset tells of the gap: rows behind a full table of 256 move from 1078 to 1084.
    // The colour count stays as it was.
    Set32(b, 10, p.offBits + 6);
    return b;
}

// A 4-bit file run-length encoded: each run of one index as one pair, each
// row closed by an end-of-line, the picture by an end-of-bitmap.
std::string ToRle4(const std::string& plain)
{
    const BmpParts p = PartsOf(plain);
    const std::size_t stride = StrideOf(p.width, 4);
    std::string rows;
    for (int row = 0; row < p.height; ++row) {
        const auto index = [&](int x) {
            const auto byte = static_cast<std::uint8_t>(plain.at(p.offBits + row * stride + x / 2));
            // Two pixels share a byte, the left one in the high four bits.
            return x % 2 ? byte & 0x0F : byte >> 4;
        };
        for (int x = 0; x < p.width;) {
            int run = 1;
            // The count is stored in one byte, so a run stops at 255. It also ends with the row,
            // as index(x + run) must not reach into the padding.
            while (x + run < p.width && run < 255 && index(x + run) == index(x))
                ++run;
            // The index fills both halves of the second byte because RLE4 alternates between them:
            // three pixels of index 5 become 03 55.
            rows += {static_cast<char>(run), static_cast<char>(index(x) << 4 | index(x))};
            x += run;
        }
        // Built from single characters, since a string literal would end at its first zero.
        rows += std::string{'\0', '\0'};
    }
    // Follows the end-of-line of the last row, so the data closes with 00 00 00 01.
    rows += std::string{'\0', '\1'};
    std::string b = plain.substr(0, p.offBits) + rows;
    Set32(b, 2, static_cast<std::uint32_t>(b.size()));
    Set32(b, 30, 2);  // BI_RLE4
    // Encoded data no longer has a length that follows from width and height, so the header must
    // state it.
    Set32(b, 34, static_cast<std::uint32_t>(rows.size()));
    return b;
}

// ---- Variant checks ---------------------------------------------------------

bool IsBmp(const std::string& b, std::uint32_t headerSize, std::uint32_t bitCount, std::uint32_t compression)
{
    // The length is tested first, so that the header fields read below lie within the file.
    if (b.size() < 54 || b.substr(0, 2) != "BM" || Get32(b, 14) != headerSize) return false;
    // The 12-byte header holds its depth at 24 and has no compression field, so that argument is
    // not looked at.
    if (headerSize == 12) return Get16(b, 24) == bitCount;
    return Get16(b, 28) == bitCount && Get32(b, 30) == compression;
}

bool IsPng(const std::string& b, int colorType, int bitDepth)
{
    // An 8-byte signature and a 4-byte length come before "IHDR" at 12. Width and height fill 16
    // to 23, and depth and colour type follow at 24 and 25.
    return b.size() > 26 && b.substr(12, 4) == "IHDR" && b[24] == bitDepth && b[25] == colorType;
}

bool HasChunk(const std::string& b, const char* name)
{
    // Searches the whole file for the name instead of walking from chunk to chunk.
    return b.find(name) != std::string::npos;
}

bool IsPcx(const std::string& b, int bitsPerPixel, int planes)
{
    // The header is 128 bytes long, with the depth of one plane at 3 and the number of planes at
    // 65. Sixteen colours are 1 bit in 4 planes, true colour 8 bits in 3.
    return b.size() > 128 && b[0] == 10 && b[3] == bitsPerPixel && b[65] == planes;
}

// An entry has either a command, run in the sample folder, or a from and a rewrite that turn
// another sample's bytes into this one. A base is looked up by name when needed, so it may stand
// further down, as BmpPrimaries24 does. isVariant checks that the tool really wrote the wanted
// form, because another release may choose a different one. A tolerance is given where alpha is
// blended or JPEG decoded, as rounding can differ there.
const std::vector<PictureSample> kSamples = {
    // BMP our own reader takes.
    {.name = "Bmp8Bits",
     .format = "BMP",
     .file = "b8.bmp",
     .command = "convert src.ppm -colors 200 -type Palette -compress None BMP3:b8.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 8, 0); }},
    {.name = "Bmp8BitsShortTable",
     .format = "BMP",
     .file = "b8short.bmp",
     .from = "Bmp8Bits",
     .rewrite = ToShortTable,
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 8, 0) && Get32(b, 46) < 256; }},
    {.name = "BmpGapBeforeTheRows",
     .format = "BMP",
     .file = "b8gap.bmp",
     .from = "Bmp8Bits",
     .rewrite = WithGapBeforeTheRows,
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 8, 0) && Get32(b, 10) > 54 + 1024; }},
    {.name = "Bmp4Bits",
     .format = "BMP",
     .file = "b4.bmp",
     .command = "convert s16.ppm -type Palette BMP3:b4.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 4, 0); }},
    {.name = "Bmp1Bit",
     .format = "BMP",
     .file = "b1.bmp",
     .command = "convert s16.ppm -colors 2 -type Palette BMP3:b1.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 1, 0); }},
    {.name = "Bmp24Bits",
     .format = "BMP",
     .file = "b24.bmp",
     .command = "convert src.ppm BMP3:b24.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 24, 0); }},
    // BMP for the library.
    {.name = "BmpV5Header",
     .format = "BMP",
     .file = "v5.bmp",
     .command = "convert src.ppm v5.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 124, 24, 0); }},
    {.name = "BmpV4Header",
     .format = "BMP",
     .file = "v4.bmp",
     .from = "BmpV5Header",
     .rewrite = ToV4Header,
     .isVariant = [](const std::string& b) { return IsBmp(b, 108, 24, 0); }},
    {.name = "BmpV5WithAlpha",
     .format = "BMP",
     .file = "v5alpha.bmp",
     .command = "convert rgba.pam v5alpha.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 124, 32, 3); },
     .tolerance = 1},
    {.name = "BmpOs2CoreHeader",
     .format = "BMP",
     .file = "os2.bmp",
     .command = "convert src.ppm -colors 200 -type Palette BMP2:os2.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 12, 8, 0); }},
    {.name = "BmpTopDown",
     .format = "BMP",
     .file = "topdown.bmp",
     .from = "Bmp24Bits",
     .rewrite = ToTopDown,
     .isVariant =
         [](const std::string& b) { return IsBmp(b, 40, 24, 0) && static_cast<std::int32_t>(Get32(b, 22)) < 0; }},
    {.name = "BmpRle8",
     .format = "BMP",
     .file = "rle8.bmp",
     .command = "convert s16.ppm -type Palette -depth 8 -compress RLE BMP3:rle8.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 8, 1); }},
    {.name = "BmpRle4",
     .format = "BMP",
     .file = "rle4.bmp",
     .from = "Bmp4Bits",
     .rewrite = ToRle4,
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 4, 2); }},
    {.name = "Bmp16BitFields",
     .format = "BMP",
     .file = "b565.bmp",
     .command = "convert p8.ppm -define bmp:subtype=RGB565 b565.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 124, 16, 3); }},
    {.name = "Bmp16Bits555",
     .format = "BMP",
     .file = "b555.bmp",
     .from = "BmpPrimaries24",
     .rewrite = To16Bits555,
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 16, 0); }},
    {.name = "BmpPrimaries24",
     .format = "BMP",
     .file = "p24.bmp",
     .command = "convert p8.ppm -type TrueColor BMP3:p24.bmp",
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 24, 0); }},
    {.name = "Bmp32BitFields",
     .format = "BMP",
     .file = "b32.bmp",
     .from = "Bmp24Bits",
     .rewrite = To32BitFields,
     .isVariant = [](const std::string& b) { return IsBmp(b, 40, 32, 3); }},
    // GIF.
    {.name = "Gif",
     .format = "GIF",
     .file = "g.gif",
     .command = "convert src.ppm -colors 100 g.gif",
     .isVariant = [](const std::string& b) { return b.substr(0, 6) == "GIF89a" || b.substr(0, 6) == "GIF87a"; }},
    {.name = "GifInterlaced",
     .format = "GIF",
     .file = "gi.gif",
     .command = "convert s16.ppm -interlace GIF gi.gif",
     .isVariant = [](const std::string& b) { return b.substr(0, 3) == "GIF" && b.size() > 20; }},
    // PCX.
    {.name = "Pcx256Colors",
     .format = "PCX",
     .file = "p256.pcx",
     .command = "ppmtopcx src.ppm > p256.pcx 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPcx(b, 8, 1); }},
    {.name = "Pcx16ColorPlanes",
     .format = "PCX",
     .file = "p16.pcx",
     .command = "ppmtopcx s16.ppm > p16.pcx 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPcx(b, 1, 4); }},
    {.name = "Pcx24BitsImageMagick",
     .format = "PCX",
     .file = "p24im.pcx",
     .command = "convert src.ppm p24im.pcx",
     .isVariant = [](const std::string& b) { return IsPcx(b, 8, 3); }},
    {.name = "Pcx24BitsNetpbm",
     .format = "PCX",
     .file = "p24np.pcx",
     .command = "ppmtopcx -24bit src.ppm > p24np.pcx 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPcx(b, 8, 3); }},
    // PNG, every colour type.
    {.name = "PngGray8",
     .format = "PNG",
     .file = "t0.png",
     .command = "convert gray.pgm -define png:color-type=0 -define png:bit-depth=8 t0.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 0, 8); }},
    {.name = "PngGray1",
     .format = "PNG",
     .file = "t0_1.png",
     .command = "convert gray.pgm -depth 1 -define png:color-type=0 -define png:bit-depth=1 t0_1.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 0, 1); }},
    {.name = "PngGray4",
     .format = "PNG",
     .file = "t0_4.png",
     .command = "convert gray.pgm -depth 4 -define png:color-type=0 -define png:bit-depth=4 t0_4.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 0, 4); }},
    {.name = "PngGrayTransparentColor",
     .format = "PNG",
     .file = "t0key.png",
     .command = "pnmtopng -force -transparent=rgb:00/00/00 gray.pgm > t0key.png 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPng(b, 0, 8) && HasChunk(b, "tRNS"); }},
    {.name = "PngRgb8",
     .format = "PNG",
     .file = "t2.png",
     .command = "convert src.ppm -define png:color-type=2 -define png:bit-depth=8 t2.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 2, 8); }},
    {.name = "PngRgb16",
     .format = "PNG",
     .file = "t2_16.png",
     .command = "convert src.ppm -depth 16 -define png:color-type=2 -define png:bit-depth=16 t2_16.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 2, 16); }},
    {.name = "PngRgbTransparentColor",
     .format = "PNG",
     .file = "t2key.png",
     .command = "pnmtopng -force -transparent=rgb:00/00/00 src.ppm > t2key.png 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPng(b, 2, 8) && HasChunk(b, "tRNS"); }},
    {.name = "PngPalette4",
     .format = "PNG",
     .file = "t3_4.png",
     .command = "pnmtopng s16.ppm > t3_4.png 2>/dev/null",
     .isVariant = [](const std::string& b) { return IsPng(b, 3, 4); }},
    {.name = "PngPalette8",
     .format = "PNG",
     .file = "t3.png",
     .command = "convert src.ppm -define png:color-type=3 -define png:bit-depth=8 t3.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 3, 8) && !HasChunk(b, "tRNS"); }},
    {.name = "PngPaletteAlpha",
     .format = "PNG",
     .file = "t3a.png",
     .command = "convert pala.pam PNG8:t3a.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 3, 8) && HasChunk(b, "tRNS"); },
     .tolerance = 1},
    {.name = "PngGrayAlpha",
     .format = "PNG",
     .file = "t4.png",
     .command = "convert graya.pam -define png:color-type=4 -define png:bit-depth=8 t4.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 4, 8); },
     .tolerance = 1},
    {.name = "PngRgbAlpha",
     .format = "PNG",
     .file = "t6.png",
     .command = "convert rgba.pam -define png:color-type=6 -define png:bit-depth=8 t6.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 6, 8); },
     .tolerance = 1},
    {.name = "PngRgbAlpha16",
     .format = "PNG",
     .file = "t6_16.png",
     .command = "convert rgba.pam -depth 16 -define png:color-type=6 -define png:bit-depth=16 t6_16.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 6, 16); },
     .tolerance = 1},
    {.name = "PngInterlaced",
     .format = "PNG",
     .file = "ti.png",
     .command = "convert rgba.pam -interlace PNG -define png:color-type=6 ti.png",
     .isVariant = [](const std::string& b) { return IsPng(b, 6, 8) && b.size() > 28 && b[28] == 1; },
     .tolerance = 1},
    // JPEG.
    {.name = "Jpeg",
     .format = "JPEG",
     .file = "j.jpg",
     .command = "convert src.ppm -quality 92 j.jpg",
     .isVariant = [](const std::string& b) { return b.size() > 3 && b.substr(0, 3) == "\xFF\xD8\xFF"; },
     .tolerance = 3},
    {.name = "JpegGray",
     .format = "JPEG",
     .file = "jg.jpg",
     .command = "convert gray.pgm -quality 92 jg.jpg",
     .isVariant = [](const std::string& b) { return b.size() > 3 && b.substr(0, 3) == "\xFF\xD8\xFF"; },
     .tolerance = 3},
    {.name = "JpegProgressive",
     .format = "JPEG",
     .file = "jp.jpg",
     .command = "convert src.ppm -interlace JPEG jp.jpg",
     .isVariant = [](const std::string& b) { return b.find("\xFF\xC2") != std::string::npos; },
     .tolerance = 3},
};

const PictureSample* SampleNamed(const std::string& name)
{
    // Compares text, not pointers, and gives null for an unknown name. The pointer stays valid
    // because the table is constant.
    for (const PictureSample& sample : kSamples)
        if (name == sample.name) return &sample;
    return nullptr;
}

}  // namespace

void PrintTo(const PictureSample& sample, std::ostream* os)
{
    *os << sample.name;
}

const std::vector<PictureSample>& PictureSamples()
{
    // The table is filled during static initialization, so a call from another file's static
    // initializer could come too early.
    return kSamples;
}

bool HavePictureTools()
{
    // One missing tool is enough for false, since the && chain needs all three.
    return std::system(
               "command -v convert >/dev/null && command -v ppmtopcx >/dev/null && "
               "command -v pnmtopng >/dev/null") == 0;
}

std::optional<std::string> MakePictureSample(const std::string& folder, const PictureSample& sample)
{
    // The sources are written again on each call, also on the inner call for a base. Their content
    // is fixed, so the result does not depend on which samples were made before.
    if (!WriteSources(folder)) {
        ADD_FAILURE() << "the sources could not be made";
        return std::nullopt;
    }
    const std::string path = folder + "/" + sample.file;
    if (sample.command) {
        // The commands name their files without a folder, so they work only from within this one.
        const std::string command = "cd " + Quoted(folder) + " && " + sample.command;
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "failed: " << sample.command;
            return std::nullopt;
        }
    } else {
        const PictureSample* from = SampleNamed(sample.from);
        // The base is made by the same function and so passes its own isVariant before it is
        // rewritten. The from names must not form a circle, or this would never end.
        const std::optional<std::string> source = from ? MakePictureSample(folder, *from) : std::nullopt;
        // A base that failed has already recorded its reason.
        if (!source) return std::nullopt;
        WriteFile(path, sample.rewrite(ReadFile(*source)));
    }
    // A tool can succeed and still write another form than asked for. Stopping here keeps a sample
    // from testing the wrong reader path under its name.
    if (!sample.isVariant(ReadFile(path))) {
        ADD_FAILURE() << sample.file << " is not the variant " << sample.name;
        return std::nullopt;
    }
    return path;
}

std::optional<RgbPicture> ReferencePicture(const std::string& path)
{
    const std::string ppm = path + ".reference.ppm";
    // PPM has no alpha, so transparent pixels are blended over black first. The ppm: prefix fixes
    // the format whatever the file name ends in.
    const std::string command = "convert " + Quoted(path) + " -background black -alpha remove -alpha off -depth 8 " +
                                Quoted("ppm:" + ppm) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::istringstream in(ReadFile(ppm));
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Exactly one byte separates the header from the pixels. Skipping white space in general would
    // swallow a first pixel whose value is a space or a line break.
    in.get();
    if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return std::nullopt;
    RgbPicture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Separate declarators are evaluated from left to right, which keeps the bytes in red,
        // green, blue order.
        const int r = in.get(), g = in.get(), b = in.get();
        // At the end of the file get() returns -1 and sets the stream to fail, so a short file is
        // refused before such a value enters a pixel.
        if (!in) return std::nullopt;
        picture.pixels.push_back(static_cast<std::uint32_t>(r) << 16 | g << 8 | b);
    }
    return picture;
}

std::optional<RgbPicture> PackedDibPixels(const std::vector<std::uint8_t>& block)
{
    const std::string b(block.begin(), block.end());
    // A packed DIB has no file header, so each field lies 14 bytes earlier than in a BMP file:
    // width at 4 and depth at 14. Only the 40-byte header is taken.
    if (b.size() < 40 || Get32(b, 0) != 40) return std::nullopt;
    const auto width = static_cast<std::int32_t>(Get32(b, 4));
    const auto height = static_cast<std::int32_t>(Get32(b, 8));
    const std::uint32_t bits = Get16(b, 14);
    // Top-down blocks, with their negative height, are refused too, because the loop below expects
    // the bottom row first.
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24)) {
        return std::nullopt;
    }
    // A count of 0 means the full table, 256 entries at 8 bits, but no table at all at 24 bits. A
    // 24-bit block that states a count has its rows after that many entries.
    const std::uint32_t colors = Get32(b, 32) ? Get32(b, 32) : bits == 24 ? 0 : 1u << bits;
    const std::size_t rowsAt = 40 + 4 * static_cast<std::size_t>(colors);
    const std::size_t stride = StrideOf(width, bits);
    // One check for all rows, so the loops can index the block directly.
    if (b.size() < rowsAt + stride * height) return std::nullopt;
    RgbPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        // The picture's top row is stored last: with height 7, y = 0 reads stored row 6.
        const std::size_t row = rowsAt + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                // The bytes lie as blue, green, red.
                picture.pixels.push_back(block[row + 3 * x + 2] << 16 | block[row + 3 * x + 1] << 8 |
                                         block[row + 3 * x]);
                continue;
            }
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // The leftmost pixel is in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
            // 0 within the same byte; at 1 bit, x = 0 shifts by 7.
            const std::uint32_t index = block[row + bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
            // A short table may not cover every index the depth allows, and reading on would take
            // row bytes for a colour.
            if (index >= colors) return std::nullopt;
            // Table entries hold blue, green, red and a fourth byte that is not used here.
            const std::size_t entry = 40 + 4 * index;
            picture.pixels.push_back(block[entry + 2] << 16 | block[entry + 1] << 8 | block[entry]);
        }
    }
    return picture;
}

std::string PictureDifference(const RgbPicture& expected, const RgbPicture& actual, int tolerance)
{
    // Comes first, since the loop below uses the expected size to read both pictures.
    if (expected.width != actual.width || expected.height != actual.height) {
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    }
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint32_t e = expected.At(x, y), a = actual.At(x, y);
            for (int shift : {16, 8, 0}) {
                // Both channels become int before the subtraction; unsigned values would wrap when
                // the actual one is larger.
                const int difference =
                    std::abs(static_cast<int>(e >> shift & 0xFF) - static_cast<int>(a >> shift & 0xFF));
                // The limit holds for each channel alone and includes its own value: with
                // tolerance 1, 0x80 against 0x81 passes and 0x80 against 0x82 does not.
                if (difference > tolerance) {
                    std::ostringstream text;
                    // Switches to decimal for the position and back to hexadecimal for the
                    // colours. Only the first differing pixel is reported, going row by row from
                    // the top.
                    text << std::hex << "pixel " << std::dec << x << "," << y << ": 0x" << std::hex << a
                         << ", expected 0x" << e;
                    return text.str();
                }
            }
        }
    }
    // An empty text means the pictures match within the tolerance.
    return "";
}

}  // namespace testing_support
