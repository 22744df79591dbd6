// LZW decoding: code widths, the full table, clear and end codes, invalid and
// hostile streams, and pixel counts that do not match the image.
//
// Each case draws a background, then the image under test, then a marker
// pixel. A decoded image shows its pixels and lets the marker through; a
// failed one stores nothing and ends the walk, so the marker is missing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/formats/gif_canvas.h"

using gif_test::Bytes;
using gif_test::Codes;
using gif_test::CompressGifPixels;
using gif_test::FrameSubBlocks;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::LoadGifBytes;
using gif_test::PackGifCodes;

namespace {

constexpr std::uint8_t kBackground = 3;
constexpr std::uint8_t kMarker = 7;

struct LzwCase {
    std::string name;
    int minCodeSize;
    int width;
    int height;
    Bytes data;  // what follows the minimum code size byte
    bool decodes;
    Bytes pixels;  // the decoded pixels; the rest of the image reads 0
};

void PrintTo(const LzwCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes Framed(int minCodeSize, const Codes& codes)
{
    return FrameSubBlocks(PackGifCodes(minCodeSize, codes));
}

Bytes Concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Roots of minimum code size 2 in an irregular order.
std::uint8_t Root(int i)
{
    return static_cast<std::uint8_t>((i * 7 + i / 3) % 4);
}

// Fills the table of minimum code size 2 with roots, sends more roots while
// it is full, then two strings defined before it filled, then a clear code
// and a string defined after it.
LzwCase FullTableCase()
{
    LzwCase c{"FullTableKeptUntilAClear", 2, 0, 1, {}, true, {}};
    Codes codes{4};
    for (int i = 0; i <= 4090 + 20; ++i) {
        codes.push_back(Root(i));
        c.pixels.push_back(Root(i));
    }
    // Entry 6 + i is root i followed by root i + 1.
    codes.insert(codes.end(), {4095, 6});
    c.pixels.insert(c.pixels.end(), {Root(4089), Root(4090), Root(0), Root(1)});
    codes.insert(codes.end(), {4, 1, 2, 6, 5});
    c.pixels.insert(c.pixels.end(), {1, 2, 1, 2});
    c.width = static_cast<int>(c.pixels.size());
    c.data = Framed(2, codes);
    return c;
}

// Every code the next code: strings of 2, 3, ... 4091 pixels, the longest
// prefix chains a stream can build.
LzwCase LongestChainCase()
{
    LzwCase c{"LongestPrefixChains", 2, 4096, 2044, {}, true, {}};
    Codes codes{4, 1};
    std::size_t count = 1;
    for (int code = 6; code < 4096; ++code) {
        codes.push_back(static_cast<std::uint16_t>(code));
        count += static_cast<std::size_t>(code - 4);
    }
    codes.push_back(5);
    c.data = Framed(2, codes);
    c.pixels.assign(count, 1);
    return c;
}

Bytes Cycle(int count)
{
    Bytes pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(static_cast<std::uint8_t>(i * 5 % 3 + 1));
    return pixels;
}

Bytes Prefix(const Bytes& pixels, std::size_t count)
{
    return Bytes(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<LzwCase> Cases()
{
    // 4, 1 repeated: every code 3 bits wide, 24 bits with no padding bits
    // that a decoder could take for one more code.
    const Codes fourOnes{4, 1, 4, 1, 4, 1, 4, 1};
    Bytes roots9;
    Codes codes9{512};
    for (int code = 0; code < 512; ++code) {
        codes9.push_back(static_cast<std::uint16_t>(code));
        roots9.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    codes9.push_back(513);
    Bytes twoColors;
    for (int i = 0; i < 40 * 30; ++i)
        twoColors.push_back(static_cast<std::uint8_t>((i * i / 7 + i / 40) % 2));
    const Bytes many = Cycle(300);

    return {
        {"ClearZeroSixEnd", 2, 3, 1, Framed(2, {4, 0, 6, 5}), true, {0, 0, 0}},
        {"ClearOneSixEnd", 2, 3, 1, Framed(2, {4, 1, 6, 5}), true, {1, 1, 1}},
        {"CodeEqualToTheNextAtWidth4", 2, 7, 1, Framed(2, {4, 0, 1, 2, 3, 0, 10, 5}), true, {0, 1, 2, 3, 0, 0, 0}},
        {"CodeAboveTheNext", 2, 6, 1, Framed(2, {4, 0, 1, 2, 3, 0, 12, 5}), false, {}},
        {"FirstCodeAboveTheNext", 2, 2, 1, Framed(2, {4, 7, 5}), false, {}},
        {"FirstCodeNotARoot", 2, 2, 1, Framed(2, {4, 6, 5}), false, {}},
        {"NotARootAfterAClear", 2, 3, 1, Framed(2, {4, 1, 2, 4, 6, 5}), false, {}},
        {"NoClearCodeFirst", 2, 3, 1, Framed(2, {1, 2, 6, 5}), true, {1, 2, 1}},
        {"ExactPixelsWithoutEndCode", 2, 4, 1, Framed(2, fourOnes), true, {1, 1, 1, 1}},
        // The codes after the last pixel are passed over, as other programs do.
        {"OnePixelMoreWithoutEndCode", 2, 3, 1, Framed(2, fourOnes), true, {1, 1, 1}},
        {"AnInvalidCodeAfterTheLastPixel", 2, 2, 1, Framed(2, {4, 1, 1, 30, 5}), true, {1, 1}},
        {"OnePixelLessWithoutEndCode", 2, 5, 1, Framed(2, fourOnes), false, {}},
        {"FewerPixelsWithEndCode", 2, 4, 1, Framed(2, {4, 1, 5}), true, {1}},
        {"NoDataAtAll", 2, 2, 1, {0}, false, {}},
        {"EmptyImageWithEndCode", 2, 0, 0, Framed(2, {4, 5}), true, {}},
        {"EmptyImageWithoutData", 2, 0, 0, {0}, true, {}},
        {"EndCodeMidBlock",
         2,
         2,
         1,
         Concat({5}, Concat(PackGifCodes(2, {4, 1, 1, 5}), {0xFF, 0x2C, 0x3B, 0})),
         true,
         {1, 1}},
        {"EndCodeBeforeFurtherSubBlocks", 2, 2, 1, Concat(Framed(2, {4, 1, 1, 5}), {}), true, {1, 1}},
        {"SubBlocksAfterTheEndCode",
         2,
         2,
         1,
         Concat(FrameSubBlocks(PackGifCodes(2, {4, 1, 1, 5}), 255, false), {3, 0x2C, 0x3B, 0x21, 1, 0x3B, 0}),
         true,
         {1, 1}},
        {"OneByteSubBlocks", 8, 9, 3, FrameSubBlocks(PackGifCodes(8, CompressGifPixels(8, Cycle(27))), 1), true,
         Cycle(27)},
        {"MinCodeSize9GivesEachValueTwice", 9, 512, 1, Framed(9, codes9), true, roots9},
        {"MinCodeSize11", 11, 3, 1, Framed(11, {2048, 2047, 1, 300, 2049}), true, {255, 1, 44}},
        {"MinCodeSize12", 12, 2, 1, Framed(11, {2048, 1, 1, 2049}), false, {}},
        {"MinCodeSize13", 13, 2, 1, Framed(11, {2048, 1, 1, 2049}), false, {}},
        {"MinCodeSize255", 255, 2, 1, Framed(11, {2048, 1, 1, 2049}), false, {}},
        {"MinCodeSize1", 1, 40, 30, Framed(1, CompressGifPixels(1, twoColors)), true, twoColors},
        {"MinCodeSize0", 0, 3, 1, Framed(0, {1, 0, 1, 0, 0, 2}), true, {0, 0, 0}},
        FullTableCase(),
        LongestChainCase(),
        {"MorePixelsThanTheBufferWithEndCode", 2, 4, 2, Framed(2, CompressGifPixels(2, many)), true, Prefix(many, 8)},
        {"MorePixelsThanTheBufferWithoutEndCode", 2, 4, 2, Framed(2, CompressGifPixels(2, many, false)), true,
         Prefix(many, 8)},
        {"PixelsInTheSlackWithEndCode", 2, 4, 2, Framed(2, CompressGifPixels(2, Cycle(10))), true, Cycle(8)},
    };
}

class GifLzw : public ::testing::TestWithParam<LzwCase> {};

TEST_P(GifLzw, DecodesOrFailsTheImage)
{
    const LzwCase& c = GetParam();
    const int canvasWidth = std::max(c.width, 1) + 1;
    const int canvasHeight = std::max(c.height, 1);
    GifImageSpec background;
    background.width = canvasWidth;
    background.height = canvasHeight;
    background.pixels.assign(static_cast<std::size_t>(canvasWidth) * canvasHeight, kBackground);
    GifImageSpec image;
    image.width = c.width;
    image.height = c.height;
    image.minCodeSize = c.minCodeSize;
    GifImageSpec marker;
    marker.left = canvasWidth - 1;
    marker.width = marker.height = 1;
    marker.pixels = {kMarker};
    auto canvas = LoadGifBytes(GifBuilder(canvasWidth, canvasHeight, 7, true)
                                   .Image(background)
                                   .ImageData(image, c.data)
                                   .Image(marker)
                                   .Trailer()
                                   .bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Pixel(canvasWidth - 1, 0), c.decodes ? kMarker : kBackground)
        << (c.decodes ? "the image failed" : "the image was taken although it is invalid");
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * c.width + x;
            const int expected = !c.decodes ? kBackground : i < c.pixels.size() ? c.pixels[i] : 0;
            ASSERT_EQ(canvas->Pixel(x, y), expected) << "pixel " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, GifLzw, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(GifLzwCut, ASubBlockCutByTheEndOfTheFileDecodesWithZeros)
{
    GifImageSpec background;
    background.width = 6;
    background.height = 1;
    background.pixels.assign(6, kBackground);
    GifImageSpec image;
    image.width = 6;
    image.height = 1;
    image.minCodeSize = 2;
    // Three bytes announced, one present: codes clear and 1, then the zero
    // bits in place of the missing bytes give five codes 0 (three at 3 bits,
    // two at 4 once the table has grown).
    const Bytes data{3, static_cast<std::uint8_t>(4 | 1 << 3)};
    auto canvas = LoadGifBytes(GifBuilder(6, 1, 7, true).Image(background).ImageData(image, data).bytes());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Row(0), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

TEST(GifLzwCut, EveryCutOfAnImageGivesTheCanvas)
{
    GifImageSpec image;
    image.width = 23;
    image.height = 17;
    image.minCodeSize = 8;
    image.interlaced = true;
    for (int i = 0; i < 23 * 17; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>(i * 31 % 256));
    const Bytes full = GifBuilder(23, 17, 7, true).Image(image).Trailer().bytes();
    for (std::size_t length = 800; length < full.size(); ++length) {
        auto canvas = LoadGifBytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_TRUE(canvas) << "cut at " << length;
    }
    auto canvas = LoadGifBytes(full);
    ASSERT_TRUE(canvas);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(canvas->Pixel(x, y), image.pixels[y * 23 + x]);
    }
}

}  // namespace
