// The picture library loaded at run time: what the loader says when a file
// or a function is missing, and what the picture path does without the
// library: the pictures only it reads are refused with a reason that names
// it, and every other picture is read as before, without asking for it.
#include "formats/image_library.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "formats/picture_path.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/pcx_fixture.h"
#include "tests/support/temp_dir.h"

using testing_support::Put16;
using testing_support::Put32;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr char kNoSuchFile[] = "libquirlo-no-such-library.so.0";

bool NoFunctionSet(const ImageLibrary& library)
{
    return !library.ClearError && !library.GetError && !library.RWFromConstMem && !library.RWclose &&
           !library.FreeSurface && !library.ConvertSurfaceFormat && !library.GetColorKey && !library.GetRGB &&
           !library.LoadBMP_RW && !library.LoadPCX_RW;
}

bool EveryFunctionSet(const ImageLibrary& library)
{
    return library.ClearError && library.GetError && library.RWFromConstMem && library.RWclose && library.FreeSurface &&
           library.ConvertSurfaceFormat && library.GetColorKey && library.GetRGB && library.LoadBMP_RW &&
           library.LoadPCX_RW;
}

struct LoadCase {
    const char* name;
    const char* sdlFile;
    const char* imageFile;
    const char* told;  // what the failure must name
};
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageLibraryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ImageLibraryLoad, FailsWithTheMissingPartNamedAndNothingSet)
{
    const LoadCase& c = GetParam();
    const ImageLibrary library = LoadImageLibrary(c.sdlFile, c.imageFile);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(library.failure.find(c.told), std::string::npos) << library.failure;
    EXPECT_TRUE(NoFunctionSet(library));
}

// libpng is a real library without any of the functions asked for.
INSTANTIATE_TEST_SUITE_P(
    Missing, ImageLibraryLoad,
    ::testing::Values(LoadCase{"PictureLibraryNotInstalled", kSdlLibraryFile, kNoSuchFile, kNoSuchFile},
                      LoadCase{"SdlNotInstalled", kNoSuchFile, kImageLibraryFile, kNoSuchFile},
                      LoadCase{"PictureLibraryWithoutItsFunctions", kSdlLibraryFile, "libpng16.so.16", "IMG_Load"},
                      LoadCase{"SdlWithoutItsFunctions", "libpng16.so.16", kImageLibraryFile, "SDL_"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(ImageLibrary, TheInstalledOneLoadsOnceWithEveryFunction)
{
    const ImageLibrary& library = TheImageLibrary();
    ASSERT_TRUE(library.IsLoaded()) << library.failure;
    EXPECT_TRUE(EveryFunctionSet(library));
    EXPECT_EQ(&TheImageLibrary(), &library);
}

TEST(ImageLibrary, TheProblemTellsTheUserWhichLibraryIsMissing)
{
    const std::string text = DescribePictureProblem(PictureProblem::LibraryMissing);
    EXPECT_NE(text.find(kImageLibraryFile), std::string::npos) << text;
    EXPECT_NE(text.find("not installed"), std::string::npos) << text;
}

// Each fixture is two by two pixels: red and green above, blue and white below.
constexpr std::uint8_t kRed[4] = {0xFF, 0x00, 0x00, 0xFF};
constexpr std::uint8_t kGreen[4] = {0x00, 0xFF, 0x00, 0xFF};
constexpr std::uint8_t kBlue[4] = {0x00, 0x00, 0xFF, 0xFF};
constexpr std::uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
const std::uint8_t* const kPixels[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};

// A 24-bit BMP with its rows top-down, which only the library reads.
Bytes BmpFile(std::int32_t height, bool withRows)
{
    Bytes b{'B', 'M'};
    Put32(b, 54 + 16);
    Put32(b, 0);
    Put32(b, 54);
    for (std::uint32_t field : {40u, 2u, static_cast<std::uint32_t>(height)})
        Put32(b, field);
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    if (!withRows) return b;
    for (int row = 0; row < 2; ++row) {
        const int y = height < 0 ? row : 1 - row;
        for (int x = 0; x < 2; ++x)
            b.insert(b.end(), {kPixels[y][x][2], kPixels[y][x][1], kPixels[y][x][0]});
        b.insert(b.end(), {0, 0});  // rows end on four bytes
    }
    return b;
}

// A PCX of 24 bits in three planes, which our reader leaves to the library.
Bytes Pcx24File()
{
    pcx_test::PcxFile file;
    file.bitsPerPixel = 8;
    file.planes = 3;
    file.right = 1;
    file.bottom = 1;
    file.bytesPerLine = 2;
    Bytes lines;
    for (int y = 0; y < 2; ++y) {
        for (int channel = 0; channel < 3; ++channel)
            lines.insert(lines.end(), {kPixels[y][0][channel], kPixels[y][1][channel]});
    }
    file.data = pcx_test::EncodePcxRuns(lines);
    return file.Serialize();
}

// A frame header, a scan header and the end around scan data that make no
// picture, without the tables a decoder needs.
Bytes JpegFile()
{
    Bytes b{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x02, 0x03, 0x01,
            0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xDA, 0x00, 0x0C, 0x03,
            0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x12, 0x34};
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

Bytes PngFile()
{
    std::vector<std::uint8_t> rgb;
    for (const auto& row : kPixels) {
        for (const std::uint8_t* pixel : row)
            rgb.insert(rgb.end(), pixel, pixel + 3);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    Bytes bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    bytes.resize(size);
    return bytes;
}

// The library as it comes out when its file is not installed, and how often
// the picture path asked for it.
int g_libraryAsked = 0;
const ImageLibrary& MissingLibrary()
{
    ++g_libraryAsked;
    static const ImageLibrary library = LoadImageLibrary(kSdlLibraryFile, kNoSuchFile);
    return library;
}

void ExpectTheFourPixels(PackedDib dib)
{
    const pcx_test::DibCopy copy = pcx_test::TakeDib(dib);
    ASSERT_EQ(copy.header.biWidth, 2);
    ASSERT_EQ(copy.header.biHeight, 2);
    ASSERT_EQ(copy.header.biBitCount, 24);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* bgr = copy.TopRow(y) + 3 * x;
            const std::uint8_t* expected = kPixels[y][x];
            EXPECT_EQ(bgr[2], expected[0]) << x << "," << y;
            EXPECT_EQ(bgr[1], expected[1]) << x << "," << y;
            EXPECT_EQ(bgr[0], expected[2]) << x << "," << y;
        }
    }
}

struct WithoutCase {
    const char* name;
    Bytes bytes;
    PictureProblem problem;
    const char* format;  // when read
    bool libraryAsked;
};
void PrintTo(const WithoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicturePathWithoutTheLibrary : public ::testing::TestWithParam<WithoutCase> {};

TEST_P(PicturePathWithoutTheLibrary, RefusesOnlyWhatTheLibraryAloneReads)
{
    const WithoutCase& c = GetParam();
    ASSERT_FALSE(c.bytes.empty());
    TempDir dir;
    testing_support::WriteFile(dir / "picture", c.bytes);
    const DWORD blocks = GlobalBlockCount();
    g_libraryAsked = 0;
    const PictureRead read = ReadPictureFile((dir / "picture").c_str(), kLogoPhotoCdResolution, &MissingLibrary);
    EXPECT_EQ(read.problem, c.problem) << DescribePictureProblem(read.problem);
    EXPECT_EQ(g_libraryAsked > 0, c.libraryAsked) << g_libraryAsked;
    if (c.problem == PictureProblem::None) {
        ASSERT_NE(read.dib, nullptr);
        EXPECT_STREQ(read.format, c.format);
        ExpectTheFourPixels(read.dib);
    } else {
        EXPECT_EQ(read.dib, nullptr);
    }
    EXPECT_EQ(GlobalBlockCount(), blocks) << "a block was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicturePathWithoutTheLibrary,
    ::testing::Values(WithoutCase{"TopDownBmp", BmpFile(-2, true), PictureProblem::LibraryMissing, "", true},
                      // Our PCX reader refuses the depth; the library's reason tells more.
                      WithoutCase{"Pcx24Bits", Pcx24File(), PictureProblem::LibraryMissing, "", true},
                      // libjpeg-turbo reads JPEG, and finds these scan data broken.
                      WithoutCase{"Jpeg", JpegFile(), PictureProblem::Damaged, "", false},
                      // What our own checks find is told without the library.
                      WithoutCase{"TopDownBmpWithoutRows", BmpFile(-2, false), PictureProblem::EndsInsideData, "",
                                  false},
                      // libpng reads PNG, our reader the BMP the saver's own pictures are.
                      WithoutCase{"Png", PngFile(), PictureProblem::None, "PNG", false},
                      WithoutCase{"BottomUpBmp", BmpFile(2, true), PictureProblem::None, "BMP", false}),
    [](const ::testing::TestParamInfo<WithoutCase>& info) { return std::string(info.param.name); });

// The same files the missing library refuses, read by the installed one.
TEST(PicturePathWithTheLibrary, ReadsWhatTheMissingOneRefuses)
{
    TempDir dir;
    for (const auto& [name, bytes, format] :
         {std::tuple{"top-down.bmp", BmpFile(-2, true), "BMP"}, std::tuple{"24-bit.pcx", Pcx24File(), "PCX"}}) {
        SCOPED_TRACE(name);
        testing_support::WriteFile(dir / name, bytes);
        const PictureRead read = ReadPictureFile((dir / name).c_str());
        EXPECT_EQ(read.problem, PictureProblem::None) << DescribePictureProblem(read.problem);
        ASSERT_NE(read.dib, nullptr);
        EXPECT_STREQ(read.format, format);
        ExpectTheFourPixels(read.dib);
    }
}

}  // namespace
