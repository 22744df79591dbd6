// JPEG through libjpeg-turbo: a whole picture comes out as libjpeg-turbo
// decodes it, bottom-up in a 24-bit block; a picture whose data end early,
// are corrupt or cannot carry its declared size is refused with nothing left
// allocated. The fixtures are written by libjpeg-turbo in the test.
// The program's headers first: jpeglib.h defines TRUE and FALSE as macros
// unless they are defined already.
#include "formats/jpeg_decode.h"
#include "formats/picture_path.h"
#include "platform/bitmap.h"
#include "platform/kernel/kernel.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

// jpeglib.h needs the standard I/O declarations before it.
#include <cstdio>

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 37;  // a row of 111 bytes is padded to 112 in the block
constexpr int kHeight = 21;

// A picture of `components` samples a pixel (1 grey, 3 RGB, 4 CMYK) as a JPEG.
Bytes Encode(int components, J_COLOR_SPACE space, const Bytes& samples, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(samples.data() + static_cast<std::size_t>(info.next_scanline) * kWidth * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

Bytes Gradient(int components)
{
    Bytes samples;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < components; ++c)
                samples.push_back(static_cast<std::uint8_t>((x * 7 + y * 11 + c * 60) % 256));
    return samples;
}

// What libjpeg-turbo itself decodes: blue, green, red, rows top-down.
Bytes ReferenceBgr(const Bytes& jpeg)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    Bytes pixels(static_cast<std::size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The block's rows top-down, without their padding.
Bytes BlockBgr(HGLOBAL dib)
{
    const auto* block = static_cast<const BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biWidth, kWidth);
    EXPECT_EQ(header.biHeight, kHeight);
    const std::size_t stride = DibRowStride(kWidth, 24);
    Bytes pixels;
    for (int y = kHeight - 1; y >= 0; --y) {
        const BYTE* row = block + sizeof header + y * stride;
        pixels.insert(pixels.end(), row, row + 3 * kWidth);
        for (std::size_t pad = 3 * kWidth; pad < stride; ++pad)
            EXPECT_EQ(row[pad], 0) << "row padding";
    }
    GlobalUnlock(dib);
    return pixels;
}

struct WholeCase {
    const char* name;
    int components;
    J_COLOR_SPACE space;
    bool progressive;
};
void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.name;
}

class JpegWhole : public ::testing::TestWithParam<WholeCase> {};

TEST_P(JpegWhole, ComesOutAsLibjpegTurboDecodesIt)
{
    const WholeCase& c = GetParam();
    const Bytes jpeg = Encode(c.components, c.space, Gradient(c.components), c.progressive);
    PictureProblem problem = PictureProblem::Damaged;
    HGLOBAL dib = DecodeJpegToDib(jpeg, kGlobalBlockLimit, &problem);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(problem, PictureProblem::None);
    EXPECT_EQ(BlockBgr(dib), ReferenceBgr(jpeg));
    GlobalFree(dib);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegWhole,
                         ::testing::Values(WholeCase{"Colour", 3, JCS_RGB, false}, WholeCase{"Grey", 1, JCS_GRAYSCALE, false},
                                           WholeCase{"Progressive", 3, JCS_RGB, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Jpeg, CmykInksInvertedAsAdobeWritesThemBecomeTheirColours)
{
    // White (no ink), red (magenta and yellow), black (black ink), stored inverted.
    Bytes samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t third = static_cast<std::uint8_t>(x * 3 / kWidth);
            const Bytes inks = third == 0 ? Bytes{0, 0, 0, 0} : third == 1 ? Bytes{0, 255, 255, 0} : Bytes{0, 0, 0, 255};
            for (std::uint8_t ink : inks)
                samples.push_back(static_cast<std::uint8_t>(255 - ink));
        }
    }
    HGLOBAL dib = DecodeJpegToDib(Encode(4, JCS_CMYK, samples), kGlobalBlockLimit, nullptr);
    ASSERT_NE(dib, nullptr);
    const Bytes bgr = BlockBgr(dib);
    GlobalFree(dib);
    const auto near = [&](int x, int b, int g, int r) {
        const std::size_t at = static_cast<std::size_t>(kHeight / 2 * kWidth + x) * 3;
        EXPECT_NEAR(bgr[at], b, 12) << "x " << x;
        EXPECT_NEAR(bgr[at + 1], g, 12) << "x " << x;
        EXPECT_NEAR(bgr[at + 2], r, 12) << "x " << x;
    };
    near(3, 255, 255, 255);
    near(kWidth / 2, 0, 0, 255);
    near(kWidth - 3, 0, 0, 0);
}

// The pictures that are not whole, each read through the picture path as
// the saver and the converter read them.
struct BrokenCase {
    const char* name;
    Bytes (*make)();
    PictureProblem problem;
};
void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes Whole()
{
    return Encode(3, JCS_RGB, Gradient(3));
}

class JpegBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(JpegBroken, IsRefusedWithNothingLeft)
{
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / "broken.jpg", GetParam().make());
    const DWORD blocks = GlobalBlockCount();
    const PictureRead read = ReadPictureFile((dir / "broken.jpg").c_str());
    EXPECT_EQ(read.dib, nullptr);
    EXPECT_EQ(read.problem, GetParam().problem) << DescribePictureProblem(read.problem);
    EXPECT_EQ(GlobalBlockCount(), blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegBroken,
    ::testing::Values(BrokenCase{"CutInHalf",
                                 [] {
                                     Bytes b = Whole();
                                     b.resize(b.size() / 2);
                                     return b;
                                 },
                                 PictureProblem::EndsInsideData},
                      // The end marker a whole file has does not make a cut one whole.
                      BrokenCase{"CutWithItsEndAdded",
                                 [] {
                                     Bytes b = Whole();
                                     b.resize(b.size() / 2);
                                     b.insert(b.end(), {0xFF, 0xD9});
                                     return b;
                                 },
                                 PictureProblem::Damaged},
                      BrokenCase{"ScanDataOverwritten",
                                 [] {
                                     Bytes b = Whole();
                                     for (std::size_t i = b.size() - 60; i < b.size() - 40; ++i)
                                         b[i] = 0xFF;
                                     return b;
                                 },
                                 PictureProblem::Damaged},
                      // A few hundred bytes cannot carry 9000 x 9000 pixels: refused
                      // before a row is decoded or a block allocated.
                      BrokenCase{"DeclaringFarMoreThanItHolds",
                                 [] {
                                     Bytes b = Whole();
                                     for (std::size_t i = 2; i + 8 < b.size(); ++i) {
                                         if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                                             b[i + 5] = 9000 >> 8;
                                             b[i + 6] = 9000 & 0xFF;
                                             b[i + 7] = 9000 >> 8;
                                             b[i + 8] = 9000 & 0xFF;
                                             break;
                                         }
                                     }
                                     return b;
                                 },
                                 PictureProblem::EndsInsideData}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Jpeg, ABlockOverTheLimitIsNotAllocated)
{
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(DecodeJpegToDib(Whole(), 1000, &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::TooLarge);
}

}  // namespace
