// The converter on GIF files other programs convert although they are not
// laid out by the book: an image reaching past the canvas or wholly off it,
// an interlaced image cut at the bottom, what follows the last image, data
// without an end code. Every pixel of each was decoded, so each converts to
// the canvas the reader draws; -info agrees. A file whose data end before
// its pixels does not convert and leaves no output.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/formats/gif_encoder.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/convert/converter_run.h"

using gif_test::Bytes;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::Rgb;
using gif_test::TestColor;
using testing_support::FileExists;
using testing_support::Quoted;
using testing_support::Read32;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr int kCanvasWidth = 16;
constexpr int kCanvasHeight = 12;

convert_test::ConverterRun Convert(const std::string& arguments)
{
    return convert_test::RunConverter(arguments);
}

// An image of indices 1 to 15 (0 is what no image covers), each image its own.
GifImageSpec Image(int left, int top, int width, int height, int seed, bool interlaced = false)
{
    GifImageSpec image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.interlaced = interlaced;
    image.minCodeSize = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>((x + 2 * y + seed) % 15 + 1));
    return image;
}

GifBuilder Canvas()
{
    return GifBuilder(kCanvasWidth, kCanvasHeight, 3, true);
}

// The canvas the images give, each drawn over the ones before and cut to
// the canvas: index per pixel, rows top-down.
std::vector<int> Drawn(const std::vector<GifImageSpec>& images)
{
    std::vector<int> canvas(kCanvasWidth * kCanvasHeight, 0);
    for (const GifImageSpec& image : images) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int cx = image.left + x, cy = image.top + y;
                if (cx < kCanvasWidth && cy < kCanvasHeight)
                    canvas[cy * kCanvasWidth + cx] = image.pixels[y * image.width + x];
            }
        }
    }
    return canvas;
}

// The colour of each pixel of a 4-bit DIB file, rows top-down.
std::vector<Rgb> PixelsOf(const std::string& bmp)
{
    std::vector<Rgb> pixels;
    if (bmp.size() < 54 || Read32(bmp, 14) != 40) return pixels;
    const int width = static_cast<int>(Read32(bmp, 18));
    const int height = static_cast<int>(Read32(bmp, 22));
    const unsigned bits = static_cast<unsigned char>(bmp[28]);
    EXPECT_EQ(bits, 4u);
    const std::size_t stride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
    const std::size_t rows = Read32(bmp, 10);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const auto byte = static_cast<unsigned char>(bmp[row + x / 2]);
            const int index = x % 2 ? byte & 0x0F : byte >> 4;
            const std::size_t entry = 54 + 4 * static_cast<std::size_t>(index);
            pixels.push_back(Rgb{static_cast<std::uint8_t>(bmp[entry + 2]), static_cast<std::uint8_t>(bmp[entry + 1]),
                                 static_cast<std::uint8_t>(bmp[entry])});
        }
    }
    return pixels;
}

struct GifCase {
    const char* name;
    std::function<Bytes()> file;
    std::vector<GifImageSpec> drawn;  // the images that make the canvas; empty when the file is refused
    const char* refusal = nullptr;    // the end of the line the converter prints when it refuses
};
void PrintTo(const GifCase& c, std::ostream* os)
{
    *os << c.name;
}

const GifImageSpec kFull = Image(0, 0, kCanvasWidth, kCanvasHeight, 0);

class ConvertGif : public ::testing::TestWithParam<GifCase> {};

TEST_P(ConvertGif, WritesEveryPictureWhosePixelsWereAllDecoded)
{
    const GifCase& c = GetParam();
    TempDir folder;
    WriteFile(folder / "in.gif", c.file());
    const auto run = Convert(Quoted(folder / "in.gif") + " " + Quoted(folder / "out.bmp"));
    const auto info = Convert("-info " + Quoted(folder / "in.gif"));
    if (c.refusal) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
        EXPECT_FALSE(FileExists(folder / "out.bmp"));
        EXPECT_EQ(info.status, 1) << "-info must agree with the conversion";
        return;
    }
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.output, "GIF 16x12\n");
    const std::vector<Rgb> pixels = PixelsOf(ReadFile(folder / "out.bmp"));
    const std::vector<int> expected = Drawn(c.drawn);
    ASSERT_EQ(pixels.size(), expected.size());
    for (std::size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], TestColor(expected[i])) << "pixel " << i % kCanvasWidth << "," << i / kCanvasWidth;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConvertGif,
    ::testing::Values(
        GifCase{"ClippedAtTheRightEdge",
                [] { return Canvas().Image(Image(10, 3, 9, 5, 1)).Trailer().bytes(); },
                {Image(10, 3, 9, 5, 1)}},
        GifCase{"ClippedAtTheBottomEdge",
                [] { return Canvas().Image(kFull).Image(Image(2, 8, 6, 9, 4)).Trailer().bytes(); },
                {kFull, Image(2, 8, 6, 9, 4)}},
        GifCase{"AnImageWhollyBelowTheCanvas",
                [] { return Canvas().Image(kFull).Image(Image(0, 20, 4, 4, 2)).Trailer().bytes(); },
                {kFull}},
        GifCase{"InterlacedAndCutAtTheBottom",
                [] { return Canvas().Image(Image(4, 5, 8, 11, 3, true)).Trailer().bytes(); },
                {Image(4, 5, 8, 11, 3, true)}},
        GifCase{"ZeroBytesAfterTheImages",
                [] { return Canvas().Image(kFull).Raw({0, 0, 0}).bytes(); },
                {kFull}},
        GifCase{"AStrayIntroducerAfterTheImages",
                [] { return Canvas().Image(kFull).Raw({0x99, 0x01, 0x02}).bytes(); },
                {kFull}},
        GifCase{"NoEndCodeAfterTheLastPixel",
                [] {
                    const Bytes codes =
                        gif_test::PackGifCodes(4, gif_test::CompressGifPixels(4, kFull.pixels, false));
                    return Canvas().ImageData(kFull, gif_test::FrameSubBlocks(codes)).Trailer().bytes();
                },
                {kFull}},
        // Pictures missing pixels.
        GifCase{"AnEndCodeBeforeTheLastPixel",
                [] {
                    const Bytes half(kFull.pixels.begin(), kFull.pixels.begin() + kFull.pixels.size() / 2);
                    const Bytes codes = gif_test::PackGifCodes(4, gif_test::CompressGifPixels(4, half));
                    return Canvas().ImageData(kFull, gif_test::FrameSubBlocks(codes)).Trailer().bytes();
                },
                {},
                "the picture data is damaged"},
        GifCase{"CutInsideTheData",
                [] {
                    Bytes bytes = Canvas().Image(kFull).Trailer().bytes();
                    bytes.resize(bytes.size() - 20);
                    return bytes;
                },
                {},
                "the file ends inside the picture data"},
        GifCase{"CutInsideTheSecondImage",
                [] {
                    Bytes bytes = Canvas().Image(kFull).Image(Image(2, 2, 8, 8, 5)).Trailer().bytes();
                    bytes.resize(bytes.size() - 10);
                    return bytes;
                },
                {},
                "the file ends inside the picture data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
