// quirlo-convert with Photo CD image packs: recognised by the signature deep
// in the file, measured and converted at the resolution -res picks (2 when
// none is given), refused when the image data is cut short.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "tests/formats/pcd_fixture.h"
#include "tests/support/command_run.h"
#include "tests/tools/convert/converter_run.h"
#include "tests/support/temp_dir.h"

namespace {

using pcd_test::Bytes;
using pcd_test::StoredImage;
using testing_support::FileExists;
using testing_support::TempDir;
using testing_support::WriteFile;

using convert_test::ConverterRun;
using convert_test::RunConverter;
using testing_support::Quoted;
using testing_support::Read32;

// The options go in front of -info, and an empty string tests the default resolution. The printed
// text includes its line end and is compared as a whole.
struct InfoCase {
    const char* options;
    std::uint8_t orientation;
    const char* printed;
};

// The orientation is a std::uint8_t, which a stream would print as a character; the conversion to
// int shows its number.
void PrintTo(const InfoCase& c, std::ostream* out)
{
    *out << "'" << c.options << "' orientation " << int{c.orientation};
}

// Each step of -res doubles both sides, from 192 x 128 to 768 x 512. The orientations 1 and 3 swap
// width and height, so resolution 0 gives 128 x 192 when turned.
const InfoCase kInfoCases[] = {
    {"", 0, "Photo CD 768x512\n"},       {"-res 0", 0, "Photo CD 192x128\n"}, {"-res 1", 0, "Photo CD 384x256\n"},
    {"-res 2", 0, "Photo CD 768x512\n"}, {"-res 0", 1, "Photo CD 128x192\n"}, {"", 3, "Photo CD 512x768\n"},
};

class PcdConvertInfoTest : public testing::TestWithParam<InfoCase> {};

// Prints the size only, so a uniform picture will do. With empty options the command line merely
// starts with a space.
TEST_P(PcdConvertInfoTest, PrintsTheSizeOfTheChosenResolution)
{
    TempDir dir;
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Uniform(2, 90, 156, 137), GetParam().orientation);
    bytes[0] = 10;  // what a PCX file begins with: the signature must still win
    WriteFile(dir / "image.pcd", bytes);
    ConverterRun run = RunConverter(std::string(GetParam().options) + " -info " + Quoted(dir / "image.pcd"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(Info, PcdConvertInfoTest, testing::ValuesIn(kInfoCases));

// Checks the header first and then every pixel against ExpectedPcdPicture, which gets the same
// file bytes and the same resolution as the program.
TEST(PcdConvert, WritesTheChosenResolutionAsA24BitDibFile)
{
    TempDir dir;
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Noise(1, 11), 0);
    WriteFile(dir / "image.pcd", bytes);
    ConverterRun run = RunConverter("-res 1 " + Quoted(dir / "image.pcd") + " " + Quoted(dir / "image.bmp"));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bmp = testing_support::ReadFile(dir / "image.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(Read32(bmp, 18), 384u);
    EXPECT_EQ(Read32(bmp, 22), 256u);
    EXPECT_EQ(bmp.at(28), 24);
    const pcd_test::RgbPicture expected = pcd_test::ExpectedPcdPicture(bytes, 1);
    const std::size_t pixelsAt = Read32(bmp, 10);
    // A row takes 384 * 3 = 1152 bytes, already a multiple of four, so there is no padding and the
    // rows fill 1152 * 256 = 294912 bytes.
    ASSERT_EQ(bmp.size(), pixelsAt + 384u * 3 * 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 384; ++x) {
            // The file holds the bottom row first, so y = 0 is the last of the 256 rows. Pixel (1,
            // 0) lies 255 * 1152 + 3 = 293763 bytes after the start of the rows.
            const std::size_t at = pixelsAt + (255 - y) * 384u * 3 + 3u * x;
            const std::uint8_t* rgb = expected.At(x, y);
            // A DIB stores blue, green, red, while the expected picture has red first; hence the
            // offsets 2, 1 and 0.
            ASSERT_EQ(static_cast<std::uint8_t>(bmp[at + 2]), rgb[0]) << x << "," << y;
            ASSERT_EQ(static_cast<std::uint8_t>(bmp[at + 1]), rgb[1]) << x << "," << y;
            ASSERT_EQ(static_cast<std::uint8_t>(bmp[at]), rgb[2]) << x << "," << y;
        }
    }
}

TEST(PcdConvert, ImageDataCutShortFailsAndWritesNothing)
{
    TempDir dir;
    Bytes bytes = pcd_test::MakePcdFile(StoredImage::Noise(2, 5), 0);
    // The length has to cut into the image of the default resolution 2 yet leave resolution 1
    // whole, since both outcomes are tested on this one file.
    bytes.resize(600000);
    WriteFile(dir / "image.pcd", bytes);
    ConverterRun run = RunConverter(Quoted(dir / "image.pcd") + " " + Quoted(dir / "image.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(": the file ends inside the picture data"), std::string::npos) << run.output;
    // Must be checked before the second run, which writes to the same path.
    EXPECT_FALSE(FileExists(dir / "image.bmp"));
    // The smaller images lie before the cut and still convert.
    EXPECT_EQ(RunConverter("-res 1 " + Quoted(dir / "image.pcd") + " " + Quoted(dir / "image.bmp")).status, 0);
}

}  // namespace
