// The scale a desktop asks for, and the arithmetic between its pixels and USER's.
#include "platform/backend/display_scale.h"

#include <gtest/gtest.h>

namespace {

using backend::DisplayScale;
using backend::ScaleFromDesktop;

struct DesktopCase {
    const char* name;
    const char* gdkScale;
    const char* resources;
    int scale;
};

void PrintTo(const DesktopCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesktopScale : public testing::TestWithParam<DesktopCase> {};

TEST_P(DesktopScale, ComesFromGdkScaleThenXftDpi)
{
    const DesktopCase& c = GetParam();
    EXPECT_EQ(ScaleFromDesktop(c.gdkScale, c.resources), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopScale,
    testing::Values(DesktopCase{"nothing set", nullptr, nullptr, 1},
                    DesktopCase{"GDK_SCALE", "2", nullptr, 2},
                    DesktopCase{"GDK_SCALE before Xft.dpi", "3", "Xft.dpi:\t96\n", 3},
                    DesktopCase{"GDK_SCALE empty", "", "Xft.dpi:\t192\n", 2},
                    DesktopCase{"GDK_SCALE not whole", "1.5", "Xft.dpi:\t288\n", 3},
                    DesktopCase{"GDK_SCALE out of range", "9", nullptr, 1},
                    DesktopCase{"GDK_SCALE zero", "0", "Xft.dpi:\t192\n", 2},
                    DesktopCase{"Xft.dpi among others", nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
                    DesktopCase{"Xft.dpi rounded down", nullptr, "Xft.dpi: 143\n", 1},
                    DesktopCase{"Xft.dpi rounded up", nullptr, "Xft.dpi: 144.0\n", 2},
                    DesktopCase{"Xft.dpi below 96 is still 1", nullptr, "Xft.dpi:\t40\n", 1},
                    DesktopCase{"Xft.dpi far above is 8", nullptr, "Xft.dpi:\t5000\n", 8},
                    DesktopCase{"Xft.dpi not a number", nullptr, "Xft.dpi:\tlots\n", 1},
                    DesktopCase{"another resource's name", nullptr, "Xft.dpiX:\t192\n*dpi:\t192\n", 1},
                    DesktopCase{"last line without its end", nullptr, "Xcursor.size: 48\nXft.dpi:  288", 3}));

TEST(DisplayScaleMaths, DevicePixelsFallInTheUserPixelThatShowsThem)
{
    const DisplayScale two{2};
    EXPECT_EQ(two.ToUser(0), 0);
    EXPECT_EQ(two.ToUser(1), 0);
    EXPECT_EQ(two.ToUser(2), 1);
    EXPECT_EQ(two.ToUser(-1), -1) << "left of the origin, rounded down too";
    EXPECT_EQ(two.ToUser(-2), -1);
    EXPECT_EQ(two.ToUser(-3), -2);
    EXPECT_EQ(two.SideToUser(5), 3);
    EXPECT_EQ(two.PixelCentre(10), 21);
    EXPECT_EQ(DisplayScale{3}.PixelCentre(10), 31);
    EXPECT_EQ(two.ToUser(two.PixelCentre(-7)), -7);

    const RECT user = DisplayScale{3}.ToUser(RECT{1, -4, 7, 9});
    EXPECT_EQ(user.left, 0);
    EXPECT_EQ(user.top, -2);
    EXPECT_EQ(user.right, 3) << "every device pixel it touches";
    EXPECT_EQ(user.bottom, 3);
    const RECT device = DisplayScale{3}.ToDevice(RECT{1, -2, 3, 3});
    EXPECT_EQ(device.left, 3);
    EXPECT_EQ(device.top, -6);
    EXPECT_EQ(device.right, 9);
    EXPECT_EQ(device.bottom, 9);

    const SIZE screen = DisplayScale{2}.ToUser(SIZE{3841, 2160});
    EXPECT_EQ(screen.cx, 1920) << "whole USER pixels only";
    EXPECT_EQ(screen.cy, 1080);
    const SIZE tiny = DisplayScale{8}.ToUser(SIZE{5, 5});
    EXPECT_EQ(tiny.cx, 1);
    EXPECT_EQ(tiny.cy, 1);
}

}  // namespace
