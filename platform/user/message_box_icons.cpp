/*
 * Draws the two message box signs pixel by pixel into 32 x 32 colour arrays. Each builder clears
 * its picture, tests every pixel's centre against a shape to lay down border and filling, then
 * stamps the black or blue glyph on top with filled boxes. The public functions build their
 * picture on the first call and return a reference to that same picture afterwards, so callers
 * share it and must not free it.
 */
#include "platform/user/message_box_icons.h"

#include <cmath>

namespace user {

namespace {

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// The right and bottom edges are exclusive. Nothing is clipped, so the box must lie within 0 to 32
// both ways, or the index runs into another row or out of the array.
void FillBox(MessageIcon& icon, int left, int top, int right, int bottom, std::uint32_t color)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = color;
}

// Whether a pixel's centre lies in the triangle with its apex at the top
// middle, shrunk by `inset` pixels on every side.
bool InTriangle(int x, int y, double inset)
{
    const double cx = x + 0.5, cy = y + 0.5;
    const double apexY = 1.0, baseY = 30.0, middle = 16.0, halfBase = 15.5;
    // The slanted sides are sqrt(1 + (halfBase / height)^2) longer than their height.
    const double slope = halfBase / (baseY - apexY);
    // The slope is 15.5 / 29, about 0.534, which makes this about 1.134: an inset of 2, measured
    // square to the side, moves each side inwards by about 2.27 pixels along a row.
    const double slant = std::sqrt(1.0 + slope * slope);
    if (cy > baseY - inset) return false;
    return std::abs(cx - middle) <= (cy - apexY) * slope - inset * slant;
}

MessageIcon MakeExclamation()
{
    MessageIcon icon;
    icon.fill(kClear);
    for (int y = 0; y < kMessageIconSize; ++y)
        for (int x = 0; x < kMessageIconSize; ++x) {
            // The smaller triangle is tested first because its pixels pass the second test as
            // well; in the other order no yellow would appear.
            if (InTriangle(x, y, 2.0))
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kYellow;
            else if (InTriangle(x, y, 0.0))
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kBlack;
        }
    FillBox(icon, 14, 9, 18, 20, kBlack);   // the stroke
    FillBox(icon, 14, 22, 18, 26, kBlack);  // the dot
    return icon;
}

MessageIcon MakeInformation()
{
    MessageIcon icon;
    icon.fill(kClear);
    for (int y = 0; y < kMessageIconSize; ++y)
        for (int x = 0; x < kMessageIconSize; ++x) {
            const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance <= 13.5)
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kWhite;
            else if (distance <= 15.5)
                icon[static_cast<std::size_t>(y) * kMessageIconSize + x] = kBlack;
        }
    FillBox(icon, 14, 7, 18, 11, kBlue);   // the dot
    FillBox(icon, 12, 13, 18, 15, kBlue);  // the stem with its serifs
    FillBox(icon, 14, 15, 18, 24, kBlue);
    FillBox(icon, 12, 24, 20, 26, kBlue);
    return icon;
}

}  // namespace

const MessageIcon& ExclamationIcon()
{
    static const MessageIcon icon = MakeExclamation();
    return icon;
}

const MessageIcon& InformationIcon()
{
    static const MessageIcon icon = MakeInformation();
    return icon;
}

}  // namespace user
