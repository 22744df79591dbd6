// The bytes a window's visual wants for the backend's pixels, and the
// visuals the X backends refuse.
#include "platform/backend/x11/pixel_layout.h"

#include <gtest/gtest.h>

#include <vector>

using backend::x11::ConvertRow;
using backend::x11::IsSupportedLayout;
using backend::x11::PixelLayout;

namespace {

struct ConvertCase {
    const char* name;
    PixelLayout layout;
    std::uint32_t pixel;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const ConvertCase& c, std::ostream* out)
{
    *out << c.name;
}

class Conversions : public ::testing::TestWithParam<ConvertCase> {};

constexpr PixelLayout kRgb565{
    .bitsPerPixel = 16, .bMsbFirst = false, .redMask = 0xF800, .greenMask = 0x07E0, .blueMask = 0x001F};

}  // namespace

TEST_P(Conversions, WriteThePixelAsTheVisualLaysItOut)
{
    const ConvertCase& c = GetParam();
    // The pixel between two others, so a write past its bytes shows.
    std::uint32_t row[3] = {0, c.pixel, 0xFFFFFF};
    const std::size_t size = c.bytes.size();
    std::vector<std::uint8_t> out(3 * size + 1, 0xAA);
    ConvertRow(row, 3, c.layout, out.data());
    EXPECT_EQ(
        std::vector<std::uint8_t>(out.begin() + static_cast<long>(size), out.begin() + static_cast<long>(2 * size)),
        c.bytes);
    EXPECT_EQ(out[3 * size], 0xAA) << "written past the row";
}

INSTANTIATE_TEST_SUITE_P(
    Visuals, Conversions,
    ::testing::Values(
        ConvertCase{"native 32-bit", PixelLayout{}, 0x123456, {0x56, 0x34, 0x12, 0x00}},
        ConvertCase{"32-bit, most significant byte first",
                    PixelLayout{.bitsPerPixel = 32, .bMsbFirst = true},
                    0x123456,
                    {0x00, 0x12, 0x34, 0x56}},
        ConvertCase{"packed 24-bit", PixelLayout{.bitsPerPixel = 24}, 0xA0B0C0, {0xC0, 0xB0, 0xA0}},
        ConvertCase{"BGR order",
                    PixelLayout{.bitsPerPixel = 32, .redMask = 0xFF, .greenMask = 0xFF00, .blueMask = 0xFF0000},
                    0x112233,
                    {0x11, 0x22, 0x33, 0x00}},
        ConvertCase{"565 white", kRgb565, 0xFFFFFF, {0xFF, 0xFF}},
        ConvertCase{"565 pure red", kRgb565, 0xFF0000, {0x00, 0xF8}},
        ConvertCase{"565 mid grey rounds", kRgb565, 0x808080, {0x10, 0x84}},
        ConvertCase{
            "30-bit deep colour",
            PixelLayout{.bitsPerPixel = 32, .redMask = 0x3FF00000, .greenMask = 0x000FFC00, .blueMask = 0x000003FF},
            0xFF00FF,
            {0xFF, 0x03, 0xF0, 0x3F}}));

TEST(PixelLayoutTest, RefusesVisualsItCannotWrite)
{
    struct Case {
        const char* name;
        PixelLayout layout;
        bool supported;
    };
    const Case cases[] = {
        {"the usual 24-bit depth in 32 bits", PixelLayout{}, true},
        {"16 bits", kRgb565, true},
        {"8 bits", PixelLayout{.bitsPerPixel = 8, .redMask = 0xE0, .greenMask = 0x1C, .blueMask = 0x03}, false},
        {"no masks (a palette visual)", PixelLayout{.redMask = 0, .greenMask = 0, .blueMask = 0}, false},
        {"overlapping masks", PixelLayout{.redMask = 0xFF0000, .greenMask = 0xFFFF00, .blueMask = 0xFF}, false},
        {"a mask with a hole", PixelLayout{.redMask = 0xF0F000, .greenMask = 0xF00, .blueMask = 0xFF}, false},
        {"masks wider than the pixel", PixelLayout{.bitsPerPixel = 16}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSupportedLayout(c.layout), c.supported) << c.name;
}
