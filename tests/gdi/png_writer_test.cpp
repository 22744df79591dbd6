/*
 * Writes small surfaces to PNG files and reads them back through libpng's simplified API, so the
 * result is judged by a decoder and not by the writer. Writes that must fail are checked as well,
 * including that an empty surface leaves no file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "platform/gdi/surface.h"
#include "tests/support/temp_dir.h"

using testing_support::FileExists;
using testing_support::TempDir;

namespace {

TEST(PngWriter, WritesEveryPixelAsRgb)
{
    Surface surface(7, 5);
    // Red follows x up to 180 and green follows y up to 200, so both fit a byte and swapped axes
    // or channels would show.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            surface.Row(y)[x] = PixelRgb(static_cast<BYTE>(x * 30), static_cast<BYTE>(y * 50), 7);
    TempDir dir;
    const std::string path = dir / "surface.png";
    ASSERT_TRUE(WriteSurfacePng(surface, path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.height, 5u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);  // no alpha channel
    // Asks libpng for three bytes per pixel; PNG_IMAGE_SIZE depends on it, so it must be set
    // first.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const png_byte* pixel = rgb.data() + (y * 7 + x) * 3;
            EXPECT_EQ(PixelRgb(pixel[0], pixel[1], pixel[2]), surface.At(x, y)) << x << "," << y;
        }
    }
}

TEST(PngWriter, FailsWithoutAPictureOrAPlace)
{
    TempDir dir;
    EXPECT_FALSE(WriteSurfacePng(Surface(), dir / "empty.png"));
    EXPECT_FALSE(FileExists(dir / "empty.png"));
    EXPECT_FALSE(WriteSurfacePng(Surface(3, 3), dir / "no-such-folder/x.png"));
}

}  // namespace
