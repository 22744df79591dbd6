// The recorded screen as a PNG file: every pixel read back as it was drawn,
// and nothing written for an image that is not whole.
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "platform/backend/headless/screen_image.h"
#include "tests/support/temp_dir.h"

using backend::headless::ScreenImage;
using backend::headless::WriteScreenPng;
using testing_support::FileExists;
using testing_support::TempDir;

namespace {

// Writes images with WriteScreenPng and checks the file by decoding it again with libpng, so the
// test depends on the pixels and not on how they were compressed. Rgb packs red, green and blue
// into one number, red highest, and serves both for drawing and for comparing what was read. The
// refusal suite passes images or paths that cannot give a whole file and expects neither success
// nor a file.
std::uint32_t Rgb(int red, int green, int blue)
{
    return static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue);
}

TEST(ScreenPng, WritesEveryPixelAsRgb)
{
    // Width and height differ, so swapped axes would show. Red reaches 6 * 30 = 180 and green 4 *
    // 50 = 200, which fit a byte and make every pixel's colour different.
    ScreenImage image(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.At(x, y) = Rgb(x * 30, y * 50, 7);
    TempDir dir;
    const std::string path = dir / "screen.png";
    ASSERT_TRUE(WriteScreenPng(image, path));

    png_image read{};
    // libpng refuses the structure unless its version is set before the first call.
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
    EXPECT_EQ(read.width, 7u);
    EXPECT_EQ(read.height, 5u);
    EXPECT_EQ(read.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // no alpha channel
    // Asking for plain RGB must come before the buffer is sized, since PNG_IMAGE_SIZE follows the
    // format: 7 * 5 * 3 = 105 bytes.
    read.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const png_byte* pixel = rgb.data() + (y * 7 + x) * 3;
            EXPECT_EQ(Rgb(pixel[0], pixel[1], pixel[2]), image.At(x, y)) << x << "," << y;
        }
}

struct RefusedCase {
    const char* name;
    ScreenImage image;
    const char* file;  // below the test's folder
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fields are set one by one so that the pixel count can disagree with the size: 4 by 4 needs
// 16 pixels and gets 15, 2 by 2 needs 4 and gets 9.
ScreenImage WithPixels(int width, int height, std::size_t pixels)
{
    ScreenImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, Rgb(1, 2, 3));
    return image;
}

class ScreenPngRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ScreenPngRefuses, WritesNothing)
{
    const RefusedCase& c = GetParam();
    TempDir dir;
    EXPECT_FALSE(WriteScreenPng(c.image, dir / c.file));
    EXPECT_FALSE(FileExists(dir / c.file));
}

const RefusedCase kRefusedCases[] = {
    {.name = "no pixels", .image = ScreenImage(), .file = "empty.png"},
    {.name = "no such folder", .image = ScreenImage(3, 3), .file = "no-such-folder/x.png"},
    {.name = "fewer pixels than its size", .image = WithPixels(4, 4, 15), .file = "short.png"},
    {.name = "more pixels than its size", .image = WithPixels(2, 2, 9), .file = "long.png"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScreenPngRefuses, ::testing::ValuesIn(kRefusedCases));

}  // namespace
