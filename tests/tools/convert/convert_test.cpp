// quirlo-convert as a user runs it: what it writes, what other programs make
// of the result, and how it fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/formats/gif_encoder.h"
#include "tests/formats/pnm_file.h"
#include "tests/support/command_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/convert/converter_run.h"

using gif_test::Bytes;
using gif_test::GifBuilder;
using gif_test::GifImageSpec;
using gif_test::HaveProgram;
using gif_test::RunCommand;
using gif_test::TestColor;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using convert_test::ConverterRun;
using testing_support::Quoted;
using testing_support::Read32;

ConverterRun Convert(const std::string& arguments)
{
    return convert_test::RunConverter(arguments);
}

// A 37 x 23 picture of 16 colors: index (x + 2y) mod 16 at (x, y).
constexpr int kWidth = 37;
constexpr int kHeight = 23;

// The one formula behind the test picture: SixteenColorGif stores it and the pixel loop after
// bmptopnm looks it up again, so a change here reaches both. At (36, 22) it gives (36 + 44) % 16 =
// 0. Weighing y twice makes a swapped axis or a row shifted by one show up as wrong colors.
int IndexAt(int x, int y)
{
    return (x + 2 * y) % 16;
}

Bytes SixteenColorGif()
{
    // A minimum code size of 4 gives literal codes 0 to 15, just enough for what IndexAt returns;
    // a formula with larger results would need a larger code size.
    GifImageSpec image;
    image.width = kWidth;
    image.height = kHeight;
    image.minCodeSize = 4;
    // Rows run in the outer loop because GIF pixels go left to right, then top to bottom. The 37 *
    // 23 = 851 entries must agree with the width and height set above.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>(IndexAt(x, y)));
    }
    return GifBuilder(kWidth, kHeight, 3, true).Image(image).Trailer().bytes();
}

// The names in `folder` other than `keep`.
std::vector<std::string> OtherFiles(const TempDir& folder, const std::vector<std::string>& keep)
{
    std::vector<std::string> names;
    // Looks at the folder itself and does not go into subfolders. The iterator gives no fixed
    // order, which does no harm while callers compare the result with an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) names.push_back(name);
    }
    return names;
}

TEST(Convert, WritesAGifAsADibFileOtherProgramsRead)
{
    TempDir folder;
    WriteFile(folder / "logo.gif", SixteenColorGif());
    WriteFile(folder / "logo.bmp", "an older picture");
    ConverterRun run = Convert(Quoted(folder / "logo.gif") + " " + Quoted(folder / "logo.bmp"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");

    const std::string bmp = ReadFile(folder / "logo.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Read32(bmp, 2), bmp.size()) << "bfSize";
    EXPECT_EQ(Read32(bmp, 10), 14u + 40 + 16 * 4) << "bfOffBits";
    EXPECT_EQ(Read32(bmp, 14), 40u);
    EXPECT_EQ(Read32(bmp, 18), static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(Read32(bmp, 22), static_cast<std::uint32_t>(kHeight));
    EXPECT_EQ(OtherFiles(folder, {"logo.gif", "logo.bmp"}), std::vector<std::string>{}) << "a temporary file was left";

    if (!HaveProgram("identify") || !HaveProgram("bmptopnm")) {
        QUIRLO_SKIP_MISSING(
            "needs ImageMagick's identify and netpbm's bmptopnm (Debian packages imagemagick and "
            "netpbm; tools/setup.sh --check installs them)");
    }
    ASSERT_TRUE(RunCommand("identify -format '%w %h' " + Quoted(folder / "logo.bmp") + " > " +
                           Quoted(folder / "identify.txt")));
    EXPECT_EQ(ReadFile(folder / "identify.txt"), std::to_string(kWidth) + " " + std::to_string(kHeight));
    ASSERT_TRUE(
        RunCommand("bmptopnm " + Quoted(folder / "logo.bmp") + " > " + Quoted(folder / "logo.ppm") + " 2>/dev/null"));
    auto picture = gif_test::ParsePnm(ReadFile(folder / "logo.ppm"));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, kWidth);
    ASSERT_EQ(picture->height, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(picture->At(x, y), TestColor(IndexAt(x, y))) << x << "," << y;
    }
}

TEST(Convert, InfoPrintsTheFormatAndTheSizeOfThePictureItWouldWrite)
{
    TempDir folder;
    GifImageSpec dot;
    dot.width = 1;
    dot.height = 1;
    dot.minCodeSize = 2;
    dot.pixels = {1};
    WriteFile(folder / "logo.gif", GifBuilder(65535, 2, 0, true).Image(dot).Trailer().bytes());
    ConverterRun run = Convert("-info " + Quoted(folder / "logo.gif"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "GIF 65535x2\n");
    EXPECT_EQ(OtherFiles(folder, {"logo.gif"}), std::vector<std::string>{});
}

// A 24-bit DIB file of 2 x 2 pixels, bottom row first.
Bytes SmallDib()
{
    Bytes bytes{'B', 'M'};
    // The file size: 14 + 40 bytes of headers and 16 bytes of rows, 70 in all. The next two fields
    // are the reserved zero and the offset of the rows, 54.
    testing_support::Put32(bytes, 14 + 40 + 16);
    testing_support::Put32(bytes, 0);
    testing_support::Put32(bytes, 54);
    for (std::uint32_t field : {40u, 2u, 2u})
        testing_support::Put32(bytes, field);
    testing_support::Put16(bytes, 1);
    testing_support::Put16(bytes, 24);
    // Six zero fields bring the info header to its 40 bytes. The first of them is the compression
    // field at offset 30, which CompressedDib overwrites.
    for (int i = 0; i < 6; ++i)
        testing_support::Put32(bytes, 0);
    // A row of two pixels takes 6 bytes and is padded with two zeros to 8, as DIB rows end on a
    // multiple of four.
    const Bytes rows{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

// The input is called .dat, so its name gives no hint of the format. The -res option must be
// accepted for a BMP and leave its size alone: the copy again has 70 bytes.
TEST(Convert, ReadsDibFilesAndTakesAResolution)
{
    TempDir folder;
    WriteFile(folder / "picture.dat", SmallDib());
    ConverterRun run = Convert("-res 0 " + Quoted(folder / "picture.dat") + " " + Quoted(folder / "copy.bmp"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string copy = ReadFile(folder / "copy.bmp");
    ASSERT_EQ(copy.size(), 14u + 40 + 16);
    EXPECT_EQ(copy.substr(54), ReadFile(folder / "picture.dat").substr(54)) << "the rows changed";
    EXPECT_EQ(Convert("-info " + Quoted(folder / "picture.dat")).output, "BMP 2x2\n");
}

// One failing command line. Without a value, input means that in.dat is not created at all; an
// empty Bytes creates a file of zero length, which has to fail with a different message.
struct FailureCase {
    const char* name;
    std::optional<Bytes> input;  // written to in.dat when given
    std::string arguments;       // with IN and OUT for the two paths
    std::string message;         // part of the one line expected
};

// GoogleTest finds this overload by the argument's type and shows the short name when a case
// fails, in place of the members' contents.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConvertFailure : public ::testing::TestWithParam<FailureCase> {};

// Each case gets a fresh folder with out.bmp already in it. A failure must give exit status 1 and
// a single line holding the message, and must leave behind neither a changed out.bmp nor an extra
// file.
TEST_P(ConvertFailure, SaysWhyInOneLineAndLeavesTheOutputAlone)
{
    const FailureCase& c = GetParam();
    TempDir folder;
    if (c.input) WriteFile(folder / "in.dat", *c.input);
    WriteFile(folder / "out.bmp", "old contents");
    std::string arguments = c.arguments;
    // The cases are built before any folder exists, so their arguments carry placeholders that are
    // swapped here for quoted paths. NODIR stands for a path whose parent folders are not there.
    // The search minds case, so the option -info stays as it is.
    for (auto [name, path] : {std::pair<std::string, std::string>{"IN", Quoted(folder / "in.dat")},
                              {"OUT", Quoted(folder / "out.bmp")},
                              {"NODIR", Quoted(folder / "no/such/out.bmp")}}) {
        // The search goes on after each inserted path: a temporary folder's
        // random name may itself hold "IN" or "OUT".
        for (std::size_t at = 0; (at = arguments.find(name, at)) != std::string::npos; at += path.size())
            arguments.replace(at, name.size(), path);
    }
    ConverterRun run = Convert(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ(ReadFile(folder / "out.bmp"), "old contents");
    std::vector<std::string> keep{"out.bmp"};
    // The input may stay in the folder, but only cases with an input have one.
    if (c.input) keep.push_back("in.dat");
    EXPECT_EQ(OtherFiles(folder, keep), std::vector<std::string>{}) << "a temporary file was left";
}

// Offset 18 is the low byte of the little-endian width. The width was 2, so clearing this byte
// makes the whole field zero.
Bytes DibWithoutPixels()
{
    Bytes bytes = SmallDib();
    bytes[18] = 0;  // width 0
    return bytes;
}

// Changes only the bit count at offset 28 and the compression at offset 30; the row bytes stay.
// Read as pairs of count and value they begin 1, 2 and 3, 4: one pixel and then three more, four
// in a row that is two wide.
Bytes CompressedDib()
{
    Bytes bytes = SmallDib();
    bytes[28] = 8;  // 8 bits
    bytes[30] = 1;  // run-length encoded
    return bytes;
}

// The usage cases create no input, so they also show that the arguments are judged before the file
// is looked for. CanvasTooLarge and GifWithoutAnImage both lack an image; the first has to fail on
// its 65535 x 65535 screen instead. GoogleTest builds test names from the name field, so names
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertFailure,
    ::testing::Values(FailureCase{"MissingInput", std::nullopt, "IN OUT", "the file does not exist"},
                      FailureCase{"UnknownFormat", Bytes{'h', 'e', 'l', 'l', 'o'}, "IN OUT",
                                  "not a picture file (read: BMP, GIF, PCX, Photo CD, PNG, JPEG)"},
                      FailureCase{"EmptyFile", Bytes{}, "IN OUT", "not a picture file"},
                      // Run-length data that runs past the rows it claims.
                      FailureCase{"CompressedDib", CompressedDib(), "IN OUT", "the picture data is damaged"},
                      FailureCase{"CanvasTooLarge", GifBuilder(65535, 65535, 7, true).Trailer().bytes(), "IN OUT",
                                  "the picture is too large"},
                      FailureCase{"NotAGifAfterAll", Bytes{'G', 'I', 'F', '8', '9', 'b', 0, 0}, "IN OUT",
                                  "not a picture file"},
                      FailureCase{"GifWithoutAnImage", GifBuilder(4, 10, 0, false).Trailer().bytes(), "IN OUT",
                                  "the picture data is damaged"},
                      FailureCase{"NoPixels", DibWithoutPixels(), "IN OUT", "the picture has no pixels"},
                      FailureCase{"OutputFolderMissing", SixteenColorGif(), "IN NODIR", "cannot write"},
                      FailureCase{"NoArguments", std::nullopt, "", "usage"},
                      FailureCase{"OneFile", std::nullopt, "IN", "usage"},
                      FailureCase{"ThreeFiles", std::nullopt, "IN OUT OUT", "usage"},
                      FailureCase{"BadResolution", std::nullopt, "-res 3 IN OUT", "usage"},
                      FailureCase{"ResolutionMissing", std::nullopt, "IN OUT -res", "usage"},
                      FailureCase{"UnknownOption", std::nullopt, "-x IN OUT", "usage"},
                      FailureCase{"InfoWithTwoFiles", std::nullopt, "-info IN OUT", "usage"},
                      FailureCase{"InfoOfAMissingFile", std::nullopt, "-info IN", "the file does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
