// Reading icon and cursor files: every supported depth, the masks, and the
// malformed files that must be refused with a reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/tools/rc/image_fixtures.h"
#include "tools/rc/image_file.h"

namespace {

// Builds icon and cursor files in memory, reads them back and checks the decoded pixels, masks and
// hot spot. Both readers return a problem text, where an empty string means success, and fill the
// entry passed to them. The good files cover the bit depths, row padding and the choice between
// alpha and mask. The bad ones mostly start from a good file and change a few bytes, so that one
// known reason is expected. The small helpers here look up single mask bits and pixels by column
// and row, counted from the top left.
int MaskBit(const std::vector<std::uint8_t>& mask, int width, int x, int y)
{
    // Rows are whole bytes with the leftmost pixel in the highest bit. For width 16, x 10 and y 2
    // the byte is 2 * 2 + 1 = 5 and the shift 7 - 2 = 5.
    return (mask[static_cast<std::size_t>(y * ((width + 7) / 8) + x / 8)] >> (7 - x % 8)) & 1;
}

// Decoded pixels lie row by row with no padding, top row first, in contrast to the bottom-up,
// padded rows of a DIB.
std::uint32_t Pixel(const rc::IconEntry& icon, int x, int y)
{
    return icon.pixels[static_cast<std::size_t>(y * icon.width + x)];
}

}  // namespace

TEST(RcIconFile, FourBitPaletteAndMask)
{
    rc::IconEntry icon;
    ASSERT_EQ(rc::ReadIconFile(fixtures::IconFile4Bit(), icon), "");
    ASSERT_EQ(icon.width, fixtures::kIcon4BitSize);
    ASSERT_EQ(icon.height, fixtures::kIcon4BitSize);
    ASSERT_EQ(icon.pixels.size(), 256u);
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            // The two left columns are masked out and must come back as plain 0, without their
            // colour. The others are opaque: at x 10, y 9 the palette index is 19 % 16 = 3. The
            // diagonal pattern also shows up rows or columns that are shifted.
            std::uint32_t want = x < 2 ? 0u : 0xFF000000u | fixtures::Icon4BitColor((x + y) % 16);
            ASSERT_EQ(Pixel(icon, x, y), want) << x << "," << y;
        }
    }
}

// DIB rows are padded to four bytes, and a width of 5 needs that padding at each depth tried: 1
// byte grows to 4, 5 to 8, and 15 to 16. A reader that forgot it would go wrong from the second
// row on.
TEST(RcIconFile, OtherDepthsAndOddWidths)
{
    struct Case {
        int bitCount;
        std::vector<std::uint32_t> palette;
        std::vector<std::uint32_t> pixels;  // 5 x 3
        std::vector<std::uint32_t> want;
    };
    // Three rows of five: 01101, 10010, 11110. The first and last rows differ and the first is not
    // symmetrical, so an upside-down or mirrored result cannot pass.
    const std::vector<std::uint32_t> indices = {0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0};
    std::vector<std::uint32_t> twoColors;
    for (std::uint32_t i : indices)
        twoColors.push_back(i ? 0xFF123456u : 0xFFABCDEFu);
    std::vector<std::uint32_t> direct;
    // Gives 15 different colours without a carry between channels; the last is 0x0E1C2A + 0x404040
    // = 0x4E5C6A.
    for (std::uint32_t i = 0; i < 15; ++i)
        direct.push_back(0x010203u * i + 0x404040u);
    std::vector<std::uint32_t> directOpaque;
    for (std::uint32_t value : direct)
        directOpaque.push_back(0xFF000000u | value);
    const Case cases[] = {
        {1, {0xABCDEF, 0x123456}, indices, twoColors},
        {8, {0xABCDEF, 0x123456}, indices, twoColors},
        {24, {}, direct, directOpaque},
    };
    for (const Case& c : cases) {
        fixtures::IconSpec layout;
        layout.width = 5;
        layout.height = 3;
        layout.bitCount = c.bitCount;
        layout.palette = c.palette;
        layout.pixels = c.pixels;
        // Made anew for each depth, so pixels left from the previous case cannot satisfy the
        // comparison.
        rc::IconEntry icon;
        ASSERT_EQ(rc::ReadIconFile(fixtures::BuildIconFile(layout), icon), "") << c.bitCount << " bits";
        EXPECT_EQ(icon.pixels, c.want) << c.bitCount << " bits";
    }
}

TEST(RcIconFile, ThirtyTwoBitsUseStoredAlphaOrElseTheMask)
{
    fixtures::IconSpec layout;
    layout.width = 2;
    layout.height = 2;
    layout.bitCount = 32;
    layout.andBits = {1, 0, 0, 1};
    // The half-transparent red must come back unchanged, neither made opaque nor multiplied by its
    // alpha. The last pixel has a colour but zero alpha, and its colour is dropped.
    layout.pixels = {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x00FFFFFFu};
    rc::IconEntry icon;
    ASSERT_EQ(rc::ReadIconFile(fixtures::BuildIconFile(layout), icon), "");
    // Alpha is stored: it decides, straight, and zero alpha is transparent.
    EXPECT_EQ(icon.pixels, (std::vector<std::uint32_t>{0u, 0x80FF0000u, 0xFF00FF00u, 0u}));

    // Keeps the same mask and clears every alpha byte. The entry is reused as well, so the reader
    // has to replace the old pixels, not add to them.
    layout.pixels = {0x00102030u, 0x00405060u, 0x00708090u, 0x00A0B0C0u};
    ASSERT_EQ(rc::ReadIconFile(fixtures::BuildIconFile(layout), icon), "");
    // No alpha at all: an old-style icon whose AND mask marks the holes.
    EXPECT_EQ(icon.pixels, (std::vector<std::uint32_t>{0u, 0xFF405060u, 0xFF708090u, 0u}));
}

TEST(RcCursorFile, MasksAndHotSpot)
{
    rc::CursorEntry cursor;
    // Letters paint pixels and a space leaves one untouched. Short and absent rows count as
    // untouched too, so the third string sets columns 10 to 13 of row 2 and nothing else there.
    std::vector<std::uint8_t> file = fixtures::CursorFile(16, 16, 3, 5, {"B W I", "", "          WWBB"});
    ASSERT_EQ(rc::ReadCursorFile(file, cursor), "");
    EXPECT_EQ(cursor.width, 16);
    EXPECT_EQ(cursor.height, 16);
    EXPECT_EQ(cursor.hotX, 3);
    EXPECT_EQ(cursor.hotY, 5);
    // 16 x 16 pixels at one bit each are 256 bits, or 32 bytes per mask.
    ASSERT_EQ(cursor.andMask.size(), 32u);
    ASSERT_EQ(cursor.xorMask.size(), 32u);
    struct Probe {
        int x, y, andBit, xorBit;
    };
    // The screen pixel is first ANDed with one bit and then XORed with the other. So 0,0 forces
    // black, 0,1 forces white, 1,0 keeps the screen and 1,1 inverts it.
    const Probe probes[] = {
        {0, 0, 0, 0},  // black
        {1, 0, 1, 0},  // untouched
        {2, 0, 0, 1},  // white
        {4, 0, 1, 1},  // inverted
        {0, 1, 1, 0},  // an empty row
        {10, 2, 0, 1}, {12, 2, 0, 0}, {15, 15, 1, 0},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(MaskBit(cursor.andMask, 16, p.x, p.y), p.andBit) << p.x << "," << p.y;
        EXPECT_EQ(MaskBit(cursor.xorMask, 16, p.x, p.y), p.xorBit) << p.x << "," << p.y;
    }
}

namespace {

// The bytes come from a function, so they are built when the test runs and not while the table is
// initialised.
struct BadFileCase {
    std::string name;
    bool cursor;  // read as a cursor, else as an icon
    std::function<std::vector<std::uint8_t>()> make;
    std::string reason;  // part of the message
};

void PrintTo(const BadFileCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<std::uint8_t> GoodIcon()
{
    return fixtures::IconFile4Bit();
}
std::vector<std::uint8_t> GoodCursor()
{
    return fixtures::CursorFile(32, 32, 0, 0, {});
}

// Takes the bytes by value and returns the changed copy. It overwrites and never grows the file,
// so offset plus patch length must stay within it.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t offset, std::vector<std::uint8_t> with)
{
    for (std::size_t i = 0; i < with.size(); ++i)
        bytes[offset + i] = with[i];
    return bytes;
}

// Offsets in a one-image file: directory 0, entry 6, image (DIB header) 22.
constexpr std::size_t kCount = 4, kEntryWidth = 6, kEntryOffset = 18, kHeader = 22;

// Multi-byte fields are little-endian, so {2, 0} is a count of 2. Within the DIB header, offset 8
// is the height, 14 the bit count, 16 the compression and 32 the number of palette entries used.
// Declaring 4 entries leaves larger pixel indices without a colour, while 17 exceeds the 16 that
// four bits can address. The hot spot row uses x 32 in a cursor 32 wide, one past the last valid
// column, 31.
const BadFileCase kBadFiles[] = {
    {"empty", false, [] { return std::vector<std::uint8_t>{}; }, "not an icon or cursor file"},
    {"reserved field set", false, [] { return Patched(GoodIcon(), 0, {1}); }, "not an icon or cursor file"},
    {"cursor read as icon", false, GoodCursor, "a cursor file, not an icon"},
    {"icon read as cursor", true, GoodIcon, "an icon file, not a cursor"},
    {"no image", false,
     [] {
         return Patched(GoodIcon(), kCount, {0, 0});
     },
     "holds no image"},
    {"two images", false,
     [] {
         return Patched(GoodIcon(), kCount, {2, 0});
     },
     "holds 2 images; one is expected"},
    {"truncated", false,
     [] {
         auto bytes = GoodIcon();
         // One missing byte is enough: the image is last in the file, so its data then ends too
         // early.
         bytes.pop_back();
         return bytes;
     },
     "truncated"},
    {"image offset past the end", false,
     [] {
         return Patched(GoodIcon(), kEntryOffset, {0xFF, 0xFF, 0, 0});
     },
     "truncated"},
    {"png image", false,
     [] {
         // The eight-byte PNG signature replaces the start of the DIB header, where its size field
         // would be.
         return Patched(GoodIcon(), kHeader, {0x89, 'P', 'N', 'G', 13, 10, 26, 10});
     },
     "PNG-compressed images are not supported"},
    {"core header", false,
     [] {
         // 12 is the size of the old BITMAPCOREHEADER, which has a different field layout.
         return Patched(GoodIcon(), kHeader, {12, 0, 0, 0});
     },
     "40-byte DIB header"},
    {"height not doubled", false,
     [] {
         // In an icon the DIB height counts the colour rows and the mask rows together, so an
         // image 16 high has to say 32 here.
         return Patched(GoodIcon(), kHeader + 8, {16, 0, 0, 0});
     },
     "does not match its directory entry"},
    {"entry width differs", false, [] { return Patched(GoodIcon(), kEntryWidth, {15}); },
     "does not match its directory entry"},
    {"compressed", false, [] { return Patched(GoodIcon(), kHeader + 16, {2}); }, "compressed images are not supported"},
    {"sixteen bits", false, [] { return Patched(GoodIcon(), kHeader + 14, {16}); }, "unsupported bit count 16"},
    {"index past the palette", false, [] { return Patched(GoodIcon(), kHeader + 32, {4}); }, "refers to palette entry"},
    {"palette too long", false, [] { return Patched(GoodIcon(), kHeader + 32, {17}); }, "more entries"},
    {"colour cursor", true,
     [] {
         fixtures::IconSpec layout = fixtures::Icon4BitSpec();
         // Type 2 marks a cursor, which gets the file past the type check; a hot spot of 0,0 lies
         // inside the image. That leaves the four-bit colours as the reason to refuse it.
         layout.type = 2;
         layout.hotX = layout.hotY = 0;
         return fixtures::BuildIconFile(layout);
     },
     "must be monochrome"},
    {"hot spot outside", true, [] { return fixtures::CursorFile(32, 32, 32, 0, {}); }, "hot spot lies outside"},
};

class RcBadImageFile : public ::testing::TestWithParam<BadFileCase> {};

}  // namespace

TEST_P(RcBadImageFile, IsRefusedWithItsReason)
{
    const BadFileCase& c = GetParam();
    std::string problem;
    if (c.cursor) {
        rc::CursorEntry cursor;
        problem = rc::ReadCursorFile(c.make(), cursor);
    } else {
        rc::IconEntry icon;
        problem = rc::ReadIconFile(c.make(), icon);
    }
    // A file wrongly accepted gives an empty problem text, in which no reason can be found, so it
    // fails here too.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << "got: " << problem;
}

INSTANTIATE_TEST_SUITE_P(Files, RcBadImageFile, ::testing::ValuesIn(kBadFiles));
