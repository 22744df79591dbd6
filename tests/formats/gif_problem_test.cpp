// Why a GIF was not read whole: the reason the loader gives beside its result,
// for whole files, files cut short, damaged data and files too large to hold.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/gif_reader.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/gif_canvas.h"
#include "tests/formats/gif_encoder.h"
#include "tests/support/temp_dir.h"

using gif_test::Bytes;
using gif_test::Codes;
using gif_test::FrameSubBlocks;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::PackGifCodes;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

struct LoadResult {
    bool canvas = false;
    PictureProblem problem = PictureProblem::None;
};

LoadResult LoadWithProblem(const Bytes& bytes)
{
    TempDir folder;
    WriteFile(folder / "picture.gif", bytes);
    LoadResult result;
    result.problem = PictureProblem::None;
    HGLOBAL canvas = LoadGifFile((folder / "picture.gif").c_str(), &result.problem);
    result.canvas = canvas != nullptr;
    if (canvas) GlobalFree(canvas);
    return result;
}

GifImageSpec Square(int left, int top, int size, int localSizeField = -1)
{
    GifImageSpec image;
    image.left = left;
    image.top = top;
    image.width = image.height = size;
    image.minCodeSize = 2;
    image.localSizeField = localSizeField;
    for (int i = 0; i < size * size; ++i)
        image.pixels.push_back(static_cast<std::uint8_t>(i % 4));
    return image;
}

Bytes WholeFile()
{
    return GifBuilder(8, 8, 1, true).Image(Square(0, 0, 8)).Trailer().bytes();
}

Bytes CutAt(Bytes bytes, std::size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

Bytes WithData(const Codes& codes, bool terminator = true)
{
    return GifBuilder(8, 8, 1, true)
        .ImageData(Square(0, 0, 8), FrameSubBlocks(PackGifCodes(2, codes), 255, terminator))
        .Trailer()
        .bytes();
}

struct ProblemCase {
    const char* name;
    std::function<Bytes()> file;
    bool canvas;
    PictureProblem problem;
};

void PrintTo(const ProblemCase& c, std::ostream* os)
{
    *os << c.name;
}

const ProblemCase kCases[] = {
    {.name = "Whole", .file = WholeFile, .canvas = true, .problem = PictureProblem::None},
    {.name = "Empty", .file = [] { return Bytes{}; }, .canvas = false, .problem = PictureProblem::NotAPicture},
    {.name = "OtherFormat",
     .file = [] { return Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}; },
     .canvas = false,
     .problem = PictureProblem::NotAPicture},
    {.name = "CutInTheScreen",
     .file = [] { return CutAt(WholeFile(), 9); },
     .canvas = true,
     .problem = PictureProblem::EndsInsideData},
    {.name = "CutInTheColorTable",
     .file = [] { return CutAt(WholeFile(), 15); },
     .canvas = true,
     .problem = PictureProblem::EndsInsideData},
    {.name = "CutInTheDescriptor",
     .file = [] { return CutAt(WholeFile(), 13 + 12 + 4); },
     .canvas = true,
     .problem = PictureProblem::EndsInsideData},
    {.name = "CutInTheImageData",
     .file = [] { return CutAt(WholeFile(), WholeFile().size() - 6); },
     .canvas = true,
     .problem = PictureProblem::EndsInsideData},
    {.name = "WithoutTrailer",
     .file = [] { return CutAt(WholeFile(), WholeFile().size() - 1); },
     .canvas = true,
     .problem = PictureProblem::None},
    {.name = "UndefinedCode",
     .file =
         [] {
             return WithData({4, 1, 2, 30, 5});
         },
     .canvas = true,
     .problem = PictureProblem::Damaged},
    {.name = "EndCodeBeforeThePixels",
     .file =
         [] {
             return WithData({4, 1, 2, 5});
         },
     .canvas = true,
     .problem = PictureProblem::Damaged},
    {.name = "DataEndsWithoutEndCodeShortOfPixels",
     .file =
         [] {
             return WithData({4, 1, 2});
         },
     .canvas = true,
     .problem = PictureProblem::Damaged},
    {.name = "MinimumCodeSizeTooLarge",
     .file =
         [] {
             GifImageSpec image = Square(0, 0, 8);
             image.minCodeSize = 12;
             return GifBuilder(8, 8, 1, true).ImageData(image, FrameSubBlocks({0, 0})).Trailer().bytes();
         },
     .canvas = true,
     .problem = PictureProblem::Damaged},
    {.name = "ImageReachingPastTheCanvas",
     .file = [] { return GifBuilder(8, 8, 1, true).Image(Square(4, 0, 8)).Trailer().bytes(); },
     .canvas = true,
     .problem = PictureProblem::None},
    {.name = "ImageWhollyOffTheCanvas",
     .file = [] { return GifBuilder(8, 8, 1, true).Image(Square(0, 20, 2)).Trailer().bytes(); },
     .canvas = true,
     .problem = PictureProblem::None},
    {.name = "NoImageAtAll",
     .file = [] { return GifBuilder(8, 8, 1, true).Trailer().bytes(); },
     .canvas = true,
     .problem = PictureProblem::Damaged},
    {.name = "ABlockNoGifHas",
     .file = [] { return GifBuilder(8, 8, 1, true).Image(Square(0, 0, 8)).Raw({0x99}).bytes(); },
     .canvas = true,
     .problem = PictureProblem::None},
    {.name = "NoColorTable",
     .file = [] { return GifBuilder(8, 8, 1, false).Image(Square(0, 0, 8)).Trailer().bytes(); },
     .canvas = true,
     .problem = PictureProblem::Unsupported},
    {.name = "LocalTableDeeperThanTheCanvas",
     .file = [] { return GifBuilder(8, 8, 1, true).Image(Square(0, 0, 8, 7)).Trailer().bytes(); },
     .canvas = true,
     .problem = PictureProblem::Unsupported},
    {.name = "CanvasBeyondTheBlockLimit",
     .file = [] { return GifBuilder(65535, 65535, 7, true).Trailer().bytes(); },
     .canvas = false,
     .problem = PictureProblem::TooLarge},
    // On a canvas of one bit per pixel that holds it, an image of one byte per
    // pixel whose buffer the block limit refuses.
    {.name = "ImageBeyondTheBlockLimit",
     .file =
         [] {
             GifImageSpec huge = Square(0, 0, 1);
             huge.width = 65535;
             huge.height = 4100;
             return GifBuilder(65535, 4100, 0, true)
                 .ImageData(huge, FrameSubBlocks(PackGifCodes(2, {4, 1, 5})))
                 .bytes();
         },
     .canvas = false,
     .problem = PictureProblem::EndsInsideData},
    // The first problem explains the rest: the undefined code, not the missing trailer.
    {.name = "DamagedThenCut",
     .file =
         [] {
             return CutAt(WithData({4, 1, 2, 30, 5}), WithData({4, 1, 2, 30, 5}).size() - 1);
         },
     .canvas = true,
     .problem = PictureProblem::Damaged},
};

class GifProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(GifProblem, TellsWhyTheFileWasNotReadWhole)
{
    const ProblemCase& c = GetParam();
    const LoadResult result = LoadWithProblem(c.file());
    EXPECT_EQ(result.canvas, c.canvas);
    EXPECT_EQ(result.problem, c.problem) << DescribePictureProblem(result.problem);
}

INSTANTIATE_TEST_SUITE_P(Files, GifProblem, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifProblemFile, AMissingFileIsNotFound)
{
    TempDir folder;
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadGifFile((folder / "missing.gif").c_str(), &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::NotFound);
    problem = PictureProblem::None;
    EXPECT_EQ(LoadGifFile(nullptr, &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::NotFound);
}

// With every file handle taken the file exists but cannot be opened.
TEST(GifProblemFile, AFileThatCannotBeOpenedCannotBeRead)
{
    TempDir folder;
    WriteFile(folder / "picture.gif", WholeFile());
    std::vector<HFILE> taken;
    OFSTRUCT info;
    for (HFILE file; (file = OpenFile((folder / "picture.gif").c_str(), &info, OF_READ)) != HFILE_ERROR;)
        taken.push_back(file);
    ASSERT_FALSE(taken.empty());
    PictureProblem problem = PictureProblem::None;
    EXPECT_EQ(LoadGifFile((folder / "picture.gif").c_str(), &problem), nullptr);
    EXPECT_EQ(problem, PictureProblem::CannotRead);
    for (HFILE file : taken)
        _lclose(file);
}

// A problem found is reported whatever the caller's variable held before.
TEST(GifProblemFile, AWholeFileOverwritesAnEarlierProblem)
{
    TempDir folder;
    WriteFile(folder / "whole.gif", WholeFile());
    PictureProblem problem = PictureProblem::Damaged;
    HGLOBAL canvas = LoadGifFile((folder / "whole.gif").c_str(), &problem);
    ASSERT_NE(canvas, nullptr);
    GlobalFree(canvas);
    EXPECT_EQ(problem, PictureProblem::None);
}

// One pixel, then the longest strings the table can hold sent again and
// again: the pixel stands, and the codes after it are still checked.
TEST(GifLongData, CodesAfterAFullImageArePassedOver)
{
    Codes codes{4, 1};
    for (int next = 6; next < 4096; ++next)
        codes.push_back(static_cast<std::uint16_t>(next));  // each the string before and its first pixel
    for (int i = 0; i < 3000; ++i)
        codes.push_back(4095);
    auto file = [&codes](const Codes& tail) {
        Codes all = codes;
        all.insert(all.end(), tail.begin(), tail.end());
        return GifBuilder(8, 8, 1, true)
            .ImageData(Square(2, 3, 1), FrameSubBlocks(PackGifCodes(2, all)))
            .Trailer()
            .bytes();
    };

    const Bytes ended = file({5});
    EXPECT_EQ(LoadWithProblem(ended).problem, PictureProblem::None);
    auto canvas = gif_test::LoadGifBytes(ended);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Pixel(2, 3), 1);
    EXPECT_EQ(canvas->Pixel(3, 3), 0) << "a pixel beyond the image was drawn";

    // A clear code and then a code that is no root, after the image's one
    // pixel: not decoded, as other programs do not decode it either.
    const Bytes broken = file({4, 7, 5});
    EXPECT_EQ(LoadWithProblem(broken).problem, PictureProblem::None);
    canvas = gif_test::LoadGifBytes(broken);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->Pixel(2, 3), 1);
}

// A string that runs past the end of the pixel buffer is cut there; the part
// inside the image is its start, copied from where the string stands. The
// data hold a repeating pattern whose strings grow some 300 pixels long, and
// more of it than the image holds; over a run of image sizes, the strings
// that cross the buffer's end are cut at every point.
TEST(GifLongData, AStringPastTheBufferKeepsItsStart)
{
    Bytes pattern(182000);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i % 4);
    const Bytes data = FrameSubBlocks(PackGifCodes(2, gif_test::CompressGifPixels(2, pattern)));
    for (int width = 60000; width < 60300; width += 7) {
        GifImageSpec image = Square(0, 0, 1);
        image.width = width;
        image.height = 3;
        const Bytes file = GifBuilder(width, 3, 7, true).ImageData(image, data).Trailer().bytes();
        auto canvas = gif_test::LoadGifBytes(file);
        ASSERT_TRUE(canvas);
        for (int x = width - 400; x < width; ++x)
            ASSERT_EQ(canvas->Pixel(x, 2), pattern[2 * width + x]) << "width " << width << ", pixel " << x;
    }
}

}  // namespace
