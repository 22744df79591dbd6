#include "platform/backend/sdl/surface_copy.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using backend::PixelBuffer;
using backend::sdl::CopyAll;
using backend::sdl::CopyDamage;
using backend::sdl::WrapPixels;

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// 0x00RRGGBB from a pixel of any surface.
std::uint32_t ReadPixel(SDL_Surface* surface, int x, int y)
{
    // The pitch counts bytes and may exceed width times pixel size, so the row is found in bytes
    // before any cast to a pixel type.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    const std::uint8_t* at = row + x * surface->format->BytesPerPixel;
    Uint32 raw = 0;
    switch (surface->format->BytesPerPixel) {
        case 2:
            raw = *reinterpret_cast<const Uint16*>(at);
            break;
        case 4:
            raw = *reinterpret_cast<const Uint32*>(at);
            break;
        // ADD_FAILURE does not return: the test is marked as failed and the read goes on with raw
        // as 0.
        default:
            ADD_FAILURE() << "no reader for this pixel size";
    }
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

// Marks pixels no copy has written. It survives RGB565 unchanged, since each channel is either
// full or zero, and the 16-pixel-wide gradient cannot produce it: red there stops at 240.
constexpr std::uint32_t kUntouched = 0xFF00FF;

SurfacePtr MakeTarget(Uint32 format, int width, int height)
{
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format));
    // A failed creation is handed back as null, for the caller's ASSERT_TRUE to report.
    if (target) SDL_FillRect(target.get(), nullptr, SDL_MapRGB(target->format, 0xFF, 0x00, 0xFF));
    return target;
}

// What a pixel reads as once stored in the surface's format (the same pixel
// for 32-bit formats; fewer levels for 16 bits).
std::uint32_t Stored(SDL_Surface* surface, std::uint32_t pixel)
{
    Uint8 r = 0, g = 0, b = 0;
    // In RGB565 a blue of 247 is kept as 30 (247 >> 3), as is 240, so a test cannot expect the
    // source value back exactly.
    SDL_GetRGB(SDL_MapRGB(surface->format, pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF), surface->format, &r, &g,
               &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

// A buffer whose every pixel tells where it is, in all three channels.
std::vector<std::uint32_t> Gradient(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Pixel (2, 3) gets red 32, green 60 and blue 239. A shifted copy or swapped channels
    // therefore show up as a wrong colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = (std::uint32_t(x * 16) << 16) | (std::uint32_t(y * 20) << 8) | (255 - x * 8);
    return pixels;
}

struct FormatCase {
    Uint32 format;
};

// googletest finds this through the struct's namespace and names the format in failure messages; a
// bare Uint32 parameter would print as a number.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << SDL_GetPixelFormatName(c.format);
}

class SurfaceCopyTest : public testing::TestWithParam<FormatCase> {};

TEST_P(SurfaceCopyTest, CopiesTheDamageAndNothingElseInTheTargetsFormat)
{
    std::vector<std::uint32_t> pixels = Gradient(16, 12);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 16, 12}));
    SurfacePtr target = MakeTarget(GetParam().format, 16, 12);
    ASSERT_TRUE(source && target) << SDL_GetError();

    // RECT holds left, top, right, bottom with the last two exclusive, so {2, 3, 5, 6} must come
    // back as x 2, y 3, w 3, h 3.
    RECT damage[] = {{2, 3, 5, 6}, {10, 0, 12, 2}};
    std::vector<SDL_Rect> shown = CopyDamage(source.get(), target.get(), damage);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].x, 2);
    EXPECT_EQ(shown[0].y, 3);
    EXPECT_EQ(shown[0].w, 3);
    EXPECT_EQ(shown[0].h, 3);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool damaged = (x >= 2 && x < 5 && y >= 3 && y < 6) || (x >= 10 && x < 12 && y < 2);
            // Every pixel is checked, so a copy that spills even one pixel over an edge of the
            // damage fails.
            EXPECT_EQ(ReadPixel(target.get(), x, y), damaged ? Stored(target.get(), pixels[y * 16 + x]) : kUntouched)
                << "at " << x << "," << y;
        }
    }
}

// At a scale of 3 each damaged source pixel fills 3 x 3 target pixels, in
// every format (SDL's own stretch for the ones copied by SDL), and the
// rectangles to show are the target's; a target that ends inside a
// magnified pixel gets the part that fits.
TEST_P(SurfaceCopyTest, MagnifiesTheDamageByTheScale)
{
    std::vector<std::uint32_t> pixels = Gradient(16, 12);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 16, 12}));
    SurfacePtr target = MakeTarget(GetParam().format, 47, 36);
    ASSERT_TRUE(source && target) << SDL_GetError();

    RECT damage[] = {{2, 3, 5, 6}, {14, 10, 16, 12}};
    std::vector<SDL_Rect> shown = CopyDamage(source.get(), target.get(), damage, 3);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].x, 6);
    EXPECT_EQ(shown[0].y, 9);
    EXPECT_EQ(shown[0].w, 9);
    EXPECT_EQ(shown[0].h, 9);
    EXPECT_EQ(shown[1].x, 42);
    EXPECT_EQ(shown[1].w, 5) << "cut at the target's edge";
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 47; ++x) {
            const int sx = x / 3, sy = y / 3;
            bool damaged = (sx >= 2 && sx < 5 && sy >= 3 && sy < 6) || (sx >= 14 && sy >= 10);
            ASSERT_EQ(ReadPixel(target.get(), x, y),
                      damaged ? Stored(target.get(), pixels[sy * 16 + sx]) : kUntouched)
                << "at " << x << "," << y;
        }
    }
}

// BGR888 catches a plain byte copy, which would swap red and blue; RGB565 needs a real conversion
// and takes the 16-bit branch of ReadPixel.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceCopyTest,
                         testing::Values(FormatCase{.format = SDL_PIXELFORMAT_RGB888},
                                         FormatCase{.format = SDL_PIXELFORMAT_ARGB8888},
                                         FormatCase{.format = SDL_PIXELFORMAT_BGR888},
                                         FormatCase{.format = SDL_PIXELFORMAT_RGB565}));

TEST(SurfaceCopyClipTest, DamageIsClippedToTheSmallerSurface)
{
    std::vector<std::uint32_t> pixels(20 * 10, 0x123456);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 20, 10}));
    SurfacePtr target = MakeTarget(SDL_PIXELFORMAT_RGB888, 16, 12);
    ASSERT_TRUE(source && target);

    // The surfaces share 16x10 pixels: the target is narrower, the source shorter.
    RECT damage[] = {{-4, -4, 30, 30}, {16, 0, 20, 10}, {5, 5, 5, 9}};
    std::vector<SDL_Rect> shown = CopyDamage(source.get(), target.get(), damage);

    // The first covers what both have; the second lies past the target and
    // the third is empty.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].x, 0);
    EXPECT_EQ(shown[0].y, 0);
    EXPECT_EQ(shown[0].w, 16);
    EXPECT_EQ(shown[0].h, 10);
    EXPECT_EQ(ReadPixel(target.get(), 15, 9), 0x123456u);
    // Row 10 exists in the target but not in the source. CopyDamage leaves it alone, where CopyAll
    // would blacken it.
    EXPECT_EQ(ReadPixel(target.get(), 15, 10), kUntouched);
}

TEST(SurfaceCopyDamageTest, DamageIsShownAsReportedEvenWherePixelsAreAlike)
{
    // The target already holds what the source holds: a desktop may have
    // been shown these pixels, but USER says they were drawn again.
    std::vector<std::uint32_t> pixels = Gradient(40, 30);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 40, 30}));
    SurfacePtr target = MakeTarget(SDL_PIXELFORMAT_RGB888, 40, 30);
    ASSERT_TRUE(source && target);
    // Makes both surfaces equal, so a copy that skipped unchanged pixels would report less than
    // the whole rectangle below.
    CopyAll(source.get(), target.get());

    RECT part[] = {{5, 6, 25, 16}};
    std::vector<SDL_Rect> shown = CopyDamage(source.get(), target.get(), part);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].x, 5);
    EXPECT_EQ(shown[0].y, 6);
    EXPECT_EQ(shown[0].w, 20);
    EXPECT_EQ(shown[0].h, 10);
}

TEST(SurfaceCopyAllTest, ALargerTargetIsBlackPastThePixels)
{
    std::vector<std::uint32_t> pixels = Gradient(8, 6);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 8, 6}));
    SurfacePtr target = MakeTarget(SDL_PIXELFORMAT_ARGB8888, 10, 7);
    ASSERT_TRUE(source && target);

    std::vector<SDL_Rect> shown = CopyAll(source.get(), target.get());

    ASSERT_EQ(shown.size(), 1u);
    // The rectangle covers the whole target, not just the 8x6 source, because the black margin has
    // to be shown too.
    EXPECT_EQ(shown[0].w, 10);
    EXPECT_EQ(shown[0].h, 7);
    EXPECT_EQ(ReadPixel(target.get(), 7, 5), pixels[5 * 8 + 7]);
    // (8, 5) is in the first column past the source and (3, 6) in the first row below it; black
    // there proves the marker was overwritten.
    EXPECT_EQ(ReadPixel(target.get(), 8, 5), 0u);
    EXPECT_EQ(ReadPixel(target.get(), 3, 6), 0u);
}

TEST(SurfaceCopyWrapTest, WrapsTheBufferWithoutCopyingIt)
{
    std::vector<std::uint32_t> pixels(4 * 3, 0);
    SurfacePtr source(WrapPixels(PixelBuffer{pixels.data(), 4, 3}));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->pixels, pixels.data());
    // USER draws after the top-level is made; the next copy must see it.
    pixels[1 * 4 + 2] = 0xABCDEF;
    SurfacePtr target = MakeTarget(SDL_PIXELFORMAT_RGB888, 4, 3);
    // Covers just the pixel (2, 1), which is index 1 * 4 + 2 = 6 in the buffer.
    RECT damage[] = {{2, 1, 3, 2}};
    CopyDamage(source.get(), target.get(), damage);
    EXPECT_EQ(ReadPixel(target.get(), 2, 1), 0xABCDEFu);

    EXPECT_EQ(WrapPixels(PixelBuffer{nullptr, 4, 3}), nullptr);
}

}  // namespace
