// Image packs written by ImageMagick's convert: recognised at all three
// resolutions, and decoded to what the file's own luma and chroma bytes give
// when converted here independently.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "formats/pcd_reader.h"
#include "platform/kernel/kernel.h"
#include "tests/formats/pcd_fixture.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace {

using pcd_test::Bytes;
using pcd_test::RgbPicture;
using testing_support::TempDir;

// Has ImageMagick's convert write image packs and checks the reader against them, so that the
// layout is not confirmed only by files the fixture built. A generated picture goes out as PPM,
// convert turns it into a pack, and LoadPicture decodes it. The result is compared with what
// ExpectedPcdPicture makes of the same file's bytes, not with the original picture, because
// scaling and chroma reduction change the pixels. Where convert is missing, the tests skip.
bool HaveConvert()
{
    // The shell's own lookup answers through its exit status, so convert is not started.
    return std::system("command -v convert >/dev/null 2>&1") == 0;
}

Bytes ReadBytes(const std::string& path)
{
    std::string text = testing_support::ReadFile(path);
    // The range is copied by length, so zero bytes inside the file do not end it.
    return Bytes(text.begin(), text.end());
}

// A picture with no symmetry: gradients across and down and a checker of
// shifting hues, so a mirrored, swapped or turned decode shows.
void WritePicture(const std::string& path, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    // A binary PPM header: size, then the largest sample value. Red, green and blue bytes follow
    // with the top row first and no padding.
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The checks are 24 x 16 pixels. In one kind green follows the gradient and blue is
            // fixed, in the other green is fixed and blue follows x + y.
            bool checker = ((x / 24) + (y / 16)) % 2 == 0;
            out.put(static_cast<char>(x * 255 / width));
            out.put(static_cast<char>(checker ? y * 255 / height : 40));
            out.put(static_cast<char>(checker ? 200 : (x + y) % 256));
        }
    }
}

// Writes `name`.pcd from a generated picture of the given size; false when convert fails.
bool WritePcd(const TempDir& dir, const std::string& name, int width, int height)
{
    WritePicture(dir / (name + ".ppm"), width, height);
    // convert picks both formats from the file extensions. The single quotes keep spaces in the
    // folder's path from splitting the arguments.
    std::string command = "convert '" + (dir / (name + ".ppm")) + "' '" + (dir / (name + ".pcd")) + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Returns an empty picture after recording a failure, so callers that index pixels must check the
// size first. The block is freed by TakePcdDib.
RgbPicture LoadPicture(const std::string& path, int resolution)
{
    BITMAPINFOHEADER header{};
    HGLOBAL block = LoadPcdFile(path.c_str(), resolution);
    if (!block) {
        ADD_FAILURE() << "cannot load " << path << " at resolution " << resolution;
        return {};
    }
    return pcd_test::TakePcdDib(block, header);
}

void ExpectSamePicture(const RgbPicture& actual, const RgbPicture& expected)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // TakePcdDib can return a width and height with no pixels when the block is too small; without
    // this check At() would then index an empty vector.
    ASSERT_EQ(actual.rgb.size(), expected.rgb.size());
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(actual.At(x, y)[c], expected.At(x, y)[c]) << "pixel " << x << "," << y << " component " << c;
            }
        }
    }
}

struct ToolCase {
    const char* name;
    int width;  // of the picture handed to convert
    int height;
};

void PrintTo(const ToolCase& c, std::ostream* out)
{
    *out << c.name;
}

// The second picture is smaller than the largest resolution, so convert has to enlarge it. All
// three resolutions must still have their full size.
const ToolCase kToolCases[] = {
    {"FullSize", 768, 512},
    {"Enlarged", 300, 200},
};

class PcdToolFileTest : public testing::TestWithParam<ToolCase> {};

TEST_P(PcdToolFileTest, AllThreeResolutionsDecodeToTheFilesOwnSamples)
{
    if (!HaveConvert())
        QUIRLO_SKIP_MISSING("ImageMagick's convert is not installed (tools/setup.sh --check installs it)");
    TempDir dir;
    ASSERT_TRUE(WritePcd(dir, "image", GetParam().width, GetParam().height));
    const std::string path = dir / "image.pcd";
    const Bytes bytes = ReadBytes(path);
    ASSERT_EQ(IsPcdFile(path.c_str()), TRUE);
    const int widths[] = {192, 384, 768};
    for (int resolution = 0; resolution < 3; ++resolution) {
        SCOPED_TRACE(resolution);
        SIZE size{};
        ASSERT_EQ(GetPcdFileSize(path.c_str(), &size, resolution), TRUE);
        EXPECT_EQ(size.cx, widths[resolution]);
        EXPECT_EQ(size.cy, widths[resolution] * 2 / 3);
        ExpectSamePicture(LoadPicture(path, resolution), pcd_test::ExpectedPcdPicture(bytes, resolution));
    }
}

INSTANTIATE_TEST_SUITE_P(ToolFiles, PcdToolFileTest, testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcdToolFile, TurnedItIsTheSamePictureAQuarterTurnAnticlockwise)
{
    if (!HaveConvert())
        QUIRLO_SKIP_MISSING("ImageMagick's convert is not installed (tools/setup.sh --check installs it)");
    TempDir dir;
    ASSERT_TRUE(WritePcd(dir, "image", 768, 512));
    Bytes bytes = ReadBytes(dir / "image.pcd");
    ASSERT_EQ(bytes.at(pcd_test::kOrientationOffset) & 3, 0) << "convert writes pictures unturned";
    bytes[pcd_test::kOrientationOffset] = 3;
    testing_support::WriteFile(dir / "turned.pcd", bytes);

    RgbPicture upright = LoadPicture(dir / "image.pcd", 1);
    RgbPicture turned = LoadPicture(dir / "turned.pcd", 1);
    ASSERT_EQ(turned.width, upright.height);
    ASSERT_EQ(turned.height, upright.width);
    for (int y = 0; y < upright.height; ++y) {
        for (int x = 0; x < upright.width; ++x) {
            // Turning anticlockwise takes the top row to the left column, its left end at the bottom.
            const std::uint8_t* expected = upright.At(x, y);
            const std::uint8_t* actual = turned.At(y, turned.height - 1 - x);
            ASSERT_EQ(actual[0], expected[0]) << x << "," << y;
            ASSERT_EQ(actual[1], expected[1]) << x << "," << y;
            ASSERT_EQ(actual[2], expected[2]) << x << "," << y;
        }
    }
    ExpectSamePicture(turned, pcd_test::ExpectedPcdPicture(bytes, 1));
}

TEST(PcdToolFile, ColorsKeepTheirHue)
{
    // A check on the channel order against a real writer: red comes out red, blue blue, grey grey.
    if (!HaveConvert())
        QUIRLO_SKIP_MISSING("ImageMagick's convert is not installed (tools/setup.sh --check installs it)");
    TempDir dir;
    struct Hue {
        const char* color;
        int strongest;  // 0 red, 1 green, 2 blue, -1 none
    };
    for (Hue hue : {Hue{"red", 0}, Hue{"lime", 1}, Hue{"blue", 2}, Hue{"gray(50%)", -1}}) {
        SCOPED_TRACE(hue.color);
        std::string command =
            std::string("convert -size 96x64 'xc:") + hue.color + "' '" + (dir / "hue.pcd") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        RgbPicture picture = LoadPicture(dir / "hue.pcd", 0);
        ASSERT_FALSE(picture.rgb.empty());
        const std::uint8_t* pixel = picture.At(96, 64);
        if (hue.strongest < 0) {
            EXPECT_NEAR(pixel[0], pixel[1], 2);
            EXPECT_NEAR(pixel[1], pixel[2], 2);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            if (c == hue.strongest) continue;
            EXPECT_GT(pixel[hue.strongest], pixel[c] + 100) << "component " << c;
        }
    }
}

}  // namespace
