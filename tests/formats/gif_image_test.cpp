// Images on the canvas: placement and clipping, color tables of later images,
// interlaced row order, and the packing of rows at 8, 4 and 1 bits.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/formats/gif_canvas.h"

using gif_test::Bytes;
using gif_test::Canvas;
using gif_test::FrameSubBlocks;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::LoadGifBytes;
using gif_test::PackGifCodes;
using gif_test::TestColor;

namespace {

// An image whose pixel (x, y) is 1 + (x + 3y) mod (colors - 1): never 0, so
// every stored pixel shows.
GifImageSpec Numbered(int left, int top, int width, int height, int colors)
{
    GifImageSpec image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    // GIF's smallest LZW code size is 2, even for two colors. 16 colors take 4 and 256 take 8,
    // which keeps each value below 2^minCodeSize as CompressGifPixels demands.
    image.minCodeSize = colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>(1 + (x + 3 * y) % (colors - 1)));
    }
    return image;
}

// value must be below 2^minCodeSize, or the compressor throws when the image is added.
GifImageSpec Filled(int left, int top, int width, int height, std::uint8_t value, int minCodeSize = 8)
{
    GifImageSpec image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.minCodeSize = minCodeSize;
    image.pixels.assign(static_cast<std::size_t>(width) * height, value);
    return image;
}

// ---- Placement and clipping -----------------------------------------------------

struct PlacementCase {
    const char* name;
    // sizeField is the N of a global table of 2^(N+1) colors. The cases expect 8 bits per pixel
    // for 7, 4 bits for 3 and 1 bit for 0.
    int canvasWidth, canvasHeight, sizeField;
    int left, top, width, height;
    // Where the image shows: its first column and the stored columns and rows.
    int column, columns, rows;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Compares the whole canvas, so a pixel written outside the expected rectangle fails too. The
// second image sets (0, 0) after the first was clipped, shifted or dropped, which shows that the
// reader did not stop there.
TEST_P(GifPlacement, StoresTheVisiblePartAtItsPlace)
{
    const PlacementCase& c = GetParam();
    const int colors = 2 << c.sizeField;
    const GifImageSpec image = Numbered(c.left, c.top, c.width, c.height, std::min(colors, 256));
    auto canvas = LoadGifBytes(GifBuilder(c.canvasWidth, c.canvasHeight, c.sizeField, true)
                                   .Image(image)
                                   .Image(Filled(0, 0, 1, 1, 1, 2))  // the walk must go on
                                   .Trailer()
                                   .bytes());
    ASSERT_TRUE(canvas);
    for (int y = 0; y < c.canvasHeight; ++y) {
        for (int x = 0; x < c.canvasWidth; ++x) {
            int expected = 0;
            // With rows or columns at 0 this is never true, and the canvas is expected to stay 0
            // except at (0, 0).
            if (x >= c.column && x < c.column + c.columns && y >= c.top && y < c.top + c.rows) {
                // Source rows keep their full width even when cut: in CornerCutTo5x5 canvas pixel
                // (96, 97) is image pixel 2 * 10 + 1 = 21.
                expected = image.pixels[static_cast<std::size_t>(y - c.top) * c.width + (x - c.column)];
            }
            if (x == 0 && y == 0) expected = 1;
            ASSERT_EQ(canvas->Pixel(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

// The last three numbers are column, columns and rows. A visible image's column is its left
// rounded down to a whole byte: 3 becomes 2 at 4 bits, and 13 becomes 8 at 1 bit. The two far
// cases catch 16-bit wrapping, where 65530 + 20 would come out as 14.
INSTANTIATE_TEST_SUITE_P(Cases, GifPlacement,
                         ::testing::Values(PlacementCase{"Inside", 20, 12, 7, 4, 3, 10, 5, 4, 10, 5},
                                           PlacementCase{"CornerCutTo5x5", 100, 100, 7, 95, 95, 10, 10, 95, 5, 5},
                                           PlacementCase{"TopAtCanvasHeight", 20, 10, 7, 2, 10, 5, 5, 0, 0, 0},
                                           PlacementCase{"LeftAtCanvasWidth", 20, 10, 7, 20, 2, 5, 5, 0, 0, 0},
                                           PlacementCase{"FarRightWithoutWrap", 20, 10, 7, 65530, 2, 20, 5, 0, 0, 0},
                                           PlacementCase{"FarDownWithoutWrap", 20, 10, 7, 2, 65530, 5, 20, 0, 0, 0},
                                           PlacementCase{"WiderThanTheCanvas", 20, 10, 7, 0, 1, 30, 3, 0, 20, 3},
                                           PlacementCase{"Left3At8Bits", 24, 4, 7, 3, 1, 5, 2, 3, 5, 2},
                                           PlacementCase{"Left3At4Bits", 24, 4, 3, 3, 1, 5, 2, 2, 5, 2},
                                           PlacementCase{"Left3At1Bit", 24, 4, 0, 3, 1, 5, 2, 0, 5, 2},
                                           PlacementCase{"Left13At1Bit", 24, 4, 0, 13, 1, 5, 2, 8, 5, 2},
                                           PlacementCase{"AlignedLeftCutAtTheRight4Bits", 9, 3, 3, 5, 0, 7, 3, 4, 5, 3},
                                           PlacementCase{"ZeroWidth", 20, 10, 7, 3, 3, 0, 4, 3, 0, 4},
                                           PlacementCase{"ZeroHeight", 20, 10, 7, 3, 3, 4, 0, 3, 4, 0},
                                           PlacementCase{"ZeroHeightAtTheBottom", 20, 10, 7, 3, 10, 4, 0, 3, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Several images and their tables ----------------------------------------------

TEST(GifImages, ALaterImageOverwritesAndItsTableRecolorsTheEarlierOne)
{
    GifImageSpec second = Filled(2, 1, 2, 2, 2, 2);  // an even left: the canvas has 4 bits
    second.localTable = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {9, 9, 9}};
    auto canvas =
        LoadGifBytes(GifBuilder(4, 4, 3, true).Image(Filled(0, 0, 4, 4, 1, 4)).Image(second).Trailer().bytes());
    ASSERT_TRUE(canvas);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool inSecond = x >= 2 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(canvas->Pixel(x, y), inSecond ? 2 : 1) << x << "," << y;
        }
    }
    // The first image's index 1 now shows the second image's color 1.
    EXPECT_EQ(canvas->Color(0, 0), (gif_test::Rgb{0, 200, 0}));
    // The count follows the last image's 4-entry table, not the 16 global colors.
    EXPECT_EQ(canvas->header.biClrImportant, 4u);
    // Entries past the local table keep the global table's colors.
    for (int i = 4; i < 16; ++i) {
        EXPECT_EQ(canvas->colors[i].rgbRed, TestColor(i).r) << i;
        EXPECT_EQ(canvas->colors[i].rgbBlue, TestColor(i).b) << i;
    }
}

TEST(GifImages, ALocalTableServesACanvasWithoutAGlobalOne)
{
    GifImageSpec image = Filled(0, 0, 3, 1, 5, 4);
    image.localSizeField = 2;  // 8 entries on a 16-color canvas
    auto canvas = LoadGifBytes(GifBuilder(3, 1, 3, false).Image(image).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->header.biClrImportant, 8u);
    EXPECT_EQ(canvas->Color(2, 0), TestColor(5));
    // TestColor(8) has red 25, so a 0 shows that no test color was put past the 8 local entries.
    EXPECT_EQ(canvas->colors[8].rgbRed, 0);
}

// Adds 5,000 images of one pixel each. At 8 bits a pixel is a whole byte, so no image is shifted
// left or touches its neighbor.
TEST(GifImages, ThousandsOfTinyImagesAllLand)
{
    const int width = 100;
    const int height = 50;
    GifBuilder gif(width, height, 7, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            gif.Image(Filled(x, y, 1, 1, static_cast<std::uint8_t>((x * 7 + y) % 256)));
    }
    auto canvas = LoadGifBytes(gif.Trailer().bytes());
    ASSERT_TRUE(canvas);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(canvas->Pixel(x, y), (x * 7 + y) % 256) << x << "," << y;
    }
}

// ---- Interlaced images ----------------------------------------------------------

// Decoded row r of these images holds the value r + 1 in every pixel.
Bytes RowsNumberedInDecodingOrder(int width, int height)
{
    Bytes pixels;
    // Values start at 1 so that no row looks like untouched canvas, which reads 0. They fit a byte
    // up to height 255; the tallest case has 17.
    for (int r = 0; r < height; ++r)
        pixels.insert(pixels.end(), static_cast<std::size_t>(width), static_cast<std::uint8_t>(r + 1));
    return pixels;
}

struct InterlaceCase {
    const char* name;
    int canvasHeight;
    int top;
    int height;
    // Entry k is the position of image row k in the data. The list ends where the canvas does, so
    // it can be shorter than height.
    std::vector<int> decodedRowOfImageRow;  // for each stored image row
};

void PrintTo(const InterlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifInterlace : public ::testing::TestWithParam<InterlaceCase> {};

// The rows go in through ImageData already in stored order, since Image would reorder them with
// InterlaceRows. The expected places therefore come from the case lists and do not depend on the
// writer's own interlacing.
TEST_P(GifInterlace, ImageRowsComeFromTheirPassOrderPlaces)
{
    const InterlaceCase& c = GetParam();
    const int width = 3;
    GifImageSpec image;
    image.top = c.top;
    image.width = width;
    image.height = c.height;
    image.interlaced = true;
    image.minCodeSize = 8;
    Bytes data =
        FrameSubBlocks(PackGifCodes(8, gif_test::CompressGifPixels(8, RowsNumberedInDecodingOrder(width, c.height))));
    auto canvas = LoadGifBytes(GifBuilder(width, c.canvasHeight, 7, true).ImageData(image, data).Trailer().bytes());
    ASSERT_TRUE(canvas);
    for (int y = 0; y < c.canvasHeight; ++y) {
        // Negative above the image. In Height10Lower canvas row 5 gives k = 1, whose data row is
        // 5, so the expected value is 6.
        const int k = y - c.top;
        const int expected =
            (k >= 0 && k < static_cast<int>(c.decodedRowOfImageRow.size())) ? c.decodedRowOfImageRow[k] + 1 : 0;
        EXPECT_EQ(canvas->Row(y), std::vector<int>(width, expected)) << "canvas row " << y;
    }
}

// For height 10 the passes store rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Row 8 comes
// second in the data, so entry 8 is 1. Heights up to 4 leave the second pass empty, and heights 1
// and 2 the third as well. Where the canvas cuts the image, data rows for hidden places lie
// between those for visible ones.
INSTANTIATE_TEST_SUITE_P(
    Heights, GifInterlace,
    ::testing::Values(InterlaceCase{"Height10", 10, 0, 10, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}},
                      InterlaceCase{"Height10Lower", 16, 4, 10, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}},
                      InterlaceCase{"Height10CutAtTheBottom", 6, 0, 10, {0, 5, 3, 6, 2, 7}},
                      InterlaceCase{"Height10CutLower", 9, 5, 10, {0, 5, 3, 6}}, InterlaceCase{"Height1", 1, 0, 1, {0}},
                      InterlaceCase{"Height2", 2, 0, 2, {0, 1}}, InterlaceCase{"Height3", 3, 0, 3, {0, 2, 1}},
                      InterlaceCase{"Height4", 4, 0, 4, {0, 2, 1, 3}},
                      InterlaceCase{"Height5", 5, 0, 5, {0, 3, 2, 4, 1}},
                      InterlaceCase{"Height6", 6, 0, 6, {0, 3, 2, 4, 1, 5}},
                      InterlaceCase{"Height7", 7, 0, 7, {0, 4, 2, 5, 1, 6, 3}},
                      InterlaceCase{"Height17", 17, 0, 17, {0, 9, 5, 10, 3, 11, 6, 12, 1, 13, 7, 14, 4, 15, 8, 16, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here Image does the reordering, and the canvas is compared with the original top-down pixels.
// Rows start with 1, 4, 7 and so on up to 229, so no two of the 77 rows are alike.
TEST(GifInterlaceLarge, APictureThroughTheWriterComesBackInRowOrder)
{
    const int width = 33;
    const int height = 77;
    GifImageSpec image = Numbered(0, 0, width, height, 256);
    image.interlaced = true;
    auto canvas = LoadGifBytes(GifBuilder(width, height, 7, true).Image(image).Trailer().bytes());
    ASSERT_TRUE(canvas);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(canvas->Pixel(x, y), image.pixels[y * width + x]) << x << "," << y;
    }
}

// ---- Row packing ------------------------------------------------------------------

// The bytes of canvas row y as they lie in the block.
Bytes RowBytes(const Canvas& canvas, int y)
{
    // Rows lie bottom up in the block: with height 2, row 1 is at offset 0 and row 0 one stride
    // in. The copy includes the row's padding.
    auto begin = canvas.rows.begin() + static_cast<std::ptrdiff_t>((canvas.height() - 1 - y) * canvas.stride());
    return Bytes(begin, begin + canvas.stride());
}

GifImageSpec Pixels(int left, int width, Bytes pixels, int minCodeSize)
{
    GifImageSpec image;
    image.left = left;
    image.width = width;
    image.height = 1;
    image.minCodeSize = minCodeSize;
    image.pixels = std::move(pixels);
    return image;
}

TEST(GifRowPacking, FourBitsPutTheFirstPixelInTheHighNibble)
{
    auto canvas = LoadGifBytes(GifBuilder(5, 1, 3, true).Image(Pixels(0, 5, {1, 2, 3, 4, 5}, 4)).Trailer().bytes());
    ASSERT_TRUE(canvas);
    // Five pixels fill two and a half bytes; the spare nibble is 0, and the fourth byte pads the
    // row to a multiple of 4.
    EXPECT_EQ(RowBytes(*canvas, 0), (Bytes{0x12, 0x34, 0x50, 0x00}));
}

TEST(GifRowPacking, OneBitPutsTheFirstPixelInBit7)
{
    auto canvas = LoadGifBytes(
        GifBuilder(10, 1, 0, true).Image(Pixels(0, 10, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}, 2)).Trailer().bytes());
    ASSERT_TRUE(canvas);
    // The first eight pixels, 1011 0001, make B1, and the last two are the top bits of C0.
    EXPECT_EQ(RowBytes(*canvas, 0), (Bytes{0xB1, 0xC0, 0x00, 0x00}));
}

TEST(GifRowPacking, ACutFourBitRowWritesExactlyItsBytes)
{
    // Canvas row 0 lies above row 1 in the block: a third byte for the cut
    // row would land in row 0.
    auto canvas = LoadGifBytes(GifBuilder(8, 2, 3, true)
                                   .Image(Filled(0, 0, 8, 2, 15, 4))
                                   .Image(Pixels(4, 7, {1, 2, 3, 4, 5, 6, 7}, 4))
                                   .Trailer()
                                   .bytes());
    ASSERT_TRUE(canvas);
    // Left 4 begins at the third byte, and only 4 of the 7 pixels fit the 8 columns, so 12 34 ends
    // the row.
    EXPECT_EQ(RowBytes(*canvas, 0), (Bytes{0xFF, 0xFF, 0x12, 0x34}));
    EXPECT_EQ(RowBytes(*canvas, 1), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// Left 2 begins at the second byte, and three pixels need a byte and a half. Column 5 shares the
// last byte and goes from 15 to 0, while the fourth byte lies past the image and keeps FF.
TEST(GifRowPacking, PixelsSharingTheLastByteAreCleared)
{
    auto canvas = LoadGifBytes(
        GifBuilder(8, 1, 3, true).Image(Filled(0, 0, 8, 1, 15, 4)).Image(Pixels(2, 3, {1, 2, 3}, 4)).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(RowBytes(*canvas, 0), (Bytes{0xFF, 0x12, 0x30, 0xFF}));
}

struct MaskCase {
    const char* name;
    int sizeField;
    int width;
    Bytes pixels;
    Bytes rowBytes;
};

void PrintTo(const MaskCase& c, std::ostream* os)
{
    *os << c.name;
}

class GifValueMask : public ::testing::TestWithParam<MaskCase> {};

// A code size of 8 lets values above the canvas depth pass the compressor's range check and reach
// the reader.
TEST_P(GifValueMask, ValuesBeyondTheDepthKeepOnlyItsBits)
{
    const MaskCase& c = GetParam();
    auto canvas = LoadGifBytes(
        GifBuilder(c.width, 1, c.sizeField, true).Image(Pixels(0, c.width, c.pixels, 8)).Trailer().bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(RowBytes(*canvas, 0), c.rowBytes);
}

// FourBits keeps the low nibbles F, 3 and E, giving F3 E0. OneBit keeps the lowest bits 0110 1010
// and 1, giving 6A 80. Size field 4 means 32 colors on an 8-bit canvas, so there even 0x80, past
// the table's end, stays whole.
INSTANTIATE_TEST_SUITE_P(
    Depths, GifValueMask,
    ::testing::Values(MaskCase{"FourBits", 3, 3, {0x1F, 0x23, 0xFE}, {0xF3, 0xE0, 0, 0}},
                      MaskCase{"OneBit", 0, 9, {2, 3, 0xFF, 4, 5, 6, 7, 8, 9}, {0x6A, 0x80, 0, 0}},
                      MaskCase{"EightBitsBeyondTheTableKeepAll", 4, 3, {0x1F, 0xFF, 0x80}, {0x1F, 0xFF, 0x80, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
