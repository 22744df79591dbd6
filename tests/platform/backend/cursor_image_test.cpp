#include "platform/backend/cursor_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using backend::CursorShape;
using backend::CursorBitsFromShape;
using backend::CursorDrawsNothing;

struct Masks {
    std::vector<std::uint8_t> andMask;
    std::vector<std::uint8_t> xorMask;

    CursorShape Shape(int width, int height) const { return CursorShape{width, height, 0, 0, andMask, xorMask}; }
};

// The saver's invisible cursor: 32 x 32, AND all ones, XOR all zeros.
Masks Invisible()
{
    return Masks{std::vector<std::uint8_t>(128, 0xFF), std::vector<std::uint8_t>(128, 0x00)};
}

TEST(CursorImageTest, TheInvisibleCursorDrawsNothing)
{
    EXPECT_TRUE(CursorDrawsNothing(Invisible().Shape(32, 32)));
}

TEST(CursorImageTest, OneBlackOrOneInvertedPixelIsACursor)
{
    Masks black = Invisible();
    black.andMask[77] = 0xEF;  // AND 0, XOR 0: black
    EXPECT_FALSE(CursorDrawsNothing(black.Shape(32, 32)));

    Masks inverted = Invisible();
    inverted.xorMask[127] = 0x01;  // AND 1, XOR 1: the screen inverted, bottom-right pixel
    EXPECT_FALSE(CursorDrawsNothing(inverted.Shape(32, 32)));
}

TEST(CursorImageTest, BitsPastTheWidthAreNotPixels)
{
    // 5 pixels wide: the three low bits of each row byte are padding.
    Masks masks{{0xF8, 0xF8}, {0x07, 0x07}};
    EXPECT_TRUE(CursorDrawsNothing(masks.Shape(5, 2)));
    masks.xorMask[1] = 0x0F;  // the fifth pixel of the second row
    EXPECT_FALSE(CursorDrawsNothing(masks.Shape(5, 2)));
}

TEST(CursorImageTest, AShapeThatCannotBeDrawnShowsNothing)
{
    Masks shortMasks{std::vector<std::uint8_t>(64, 0x00), std::vector<std::uint8_t>(64, 0x00)};
    EXPECT_TRUE(CursorDrawsNothing(shortMasks.Shape(32, 32)));
    EXPECT_TRUE(CursorBitsFromShape(shortMasks.Shape(32, 32)).data.empty());
    EXPECT_TRUE(CursorDrawsNothing(Invisible().Shape(0, 32)));
}

TEST(CursorImageTest, EachKindOfPixelBecomesSdlsDataAndMask)
{
    // One row of 12 pixels: black, white, screen, inverted, then screen.
    // AND 0 0 1 1 1 1 1 1 1 1 1 1, XOR 0 1 0 1 0 0 0 0 0 0 0 0, and padding
    // bits that would paint if they counted.
    Masks masks{{0x3F, 0xF0}, {0x50, 0x0F}};
    backend::CursorBits bits = CursorBitsFromShape(masks.Shape(12, 1));
    ASSERT_EQ(bits.width, 16);
    ASSERT_EQ(bits.height, 1);
    ASSERT_EQ(bits.data.size(), 2u);
    // SDL: mask 1 paints (data 1 black, data 0 white); mask 0 keeps the
    // screen (data 1 inverts it).
    EXPECT_EQ(bits.mask[0], 0xC0);
    EXPECT_EQ(bits.data[0], 0x90);
    // Pixels 12..15 are padding and must leave the screen alone, whatever
    // the masks' padding bits say.
    EXPECT_EQ(bits.mask[1], 0x00);
    EXPECT_EQ(bits.data[1], 0x00);
}

}  // namespace
