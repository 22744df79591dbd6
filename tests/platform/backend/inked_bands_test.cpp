// The rows of a rectangle that are not black, as bands.
#include "platform/backend/inked_bands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Describe(const std::vector<RECT>& bands)
{
    std::ostringstream text;
    for (const RECT& r : bands)
        text << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") ";
    return text.str();
}

}  // namespace

TEST(InkedBands, OnlyTheRowsWithAnotherColourInBandsAsWideAsTheRectangle)
{
    // 6 x 8 of black with ink in rows 1, 2, 5 and 7.
    std::vector<std::uint32_t> pixels(6 * 8, 0);
    pixels[1 * 6 + 4] = 0x010000;
    pixels[2 * 6 + 0] = 0x000001;
    pixels[5 * 6 + 5] = 0xFFFFFF;
    pixels[7 * 6 + 2] = 0x000100;
    const backend::PixelBuffer buffer{pixels.data(), 6, 8};
    EXPECT_EQ(Describe(backend::InkedBands(buffer, RECT{0, 0, 6, 8})), "(0,1)-(6,3) (0,5)-(6,6) (0,7)-(6,8) ");
    EXPECT_EQ(Describe(backend::InkedBands(buffer, RECT{1, 0, 5, 8})), "(1,1)-(5,2) (1,7)-(5,8) ")
        << "ink outside the rectangle's columns does not count";
    EXPECT_EQ(Describe(backend::InkedBands(buffer, RECT{-3, 4, 30, 30})), "(0,5)-(6,6) (0,7)-(6,8) ")
        << "clipped to the buffer";
    EXPECT_EQ(Describe(backend::InkedBands(buffer, RECT{0, 3, 6, 5})), "") << "all black";
    EXPECT_EQ(Describe(backend::InkedBands(backend::PixelBuffer{}, RECT{0, 0, 6, 8})), "");
}
