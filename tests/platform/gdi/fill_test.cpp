// FillRect with solid brushes, inside the context's origin and clip.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/surface_check.h"

using testing_dib::SurfaceMatches;

namespace {

// A surface prefilled with one known color is painted through a context, then compared pixel by
// pixel with a lambda: it returns the color a pixel must have gained, or nullopt where the prefill
// must survive. One stray pixel therefore fails a test, even when the fill itself landed
// correctly. Refused calls are checked the same way, so a FALSE result must also leave the surface
// unchanged.
constexpr std::uint32_t kUntouched = 0x00123456;

TEST(FillRect, FillsLogicalCoordinatesClippedWithoutRightAndBottom)
{
    Surface surface(40, 30, kUntouched);
    HDC dc = CreateSurfaceDC(surface, POINT{5, 3}, RECT{0, 0, 30, 20});
    HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
    const RECT rect{-10, 2, 8, 40};  // device -5..13 x 5..43, clipped to 0..12 x 5..19
    // The right edge lands on 8 + 5 = 13, the first column left alone; the bottom is decided by
    // the clip at 20, not by 40 + 3.
    EXPECT_EQ(FillRect(dc, &rect, brush), TRUE);
    EXPECT_TRUE(SurfaceMatches(
        surface,
        [](int x, int y) -> std::optional<std::uint32_t> {
            if (x < 13 && y >= 5 && y < 20) return PixelRgb(200, 100, 50);
            return std::nullopt;
        },
        kUntouched));
    DeleteObject(brush);
    DeleteSurfaceDC(dc);
}

TEST(FillRect, EmptyAndOutsideRectanglesChangeNothing)
{
    Surface surface(10, 10, kUntouched);
    HDC dc = CreateSurfaceDC(surface);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    // No width, inverted, starting at column 10 of a surface 10 wide, and ending at 0: having
    // nothing to paint still counts as success.
    for (RECT rect : {RECT{3, 3, 3, 9}, RECT{5, 5, 2, 2}, RECT{10, 0, 20, 10}, RECT{-32768, -32768, 0, 0}}) {
        EXPECT_EQ(FillRect(dc, &rect, brush), TRUE);
    }
    EXPECT_TRUE(SurfaceMatches(
        surface, [](int, int) { return std::nullopt; }, kUntouched));
    DeleteObject(brush);
    DeleteSurfaceDC(dc);
}

TEST(FillRect, RefusesWhatIsNotABrushOrAContext)
{
    Surface surface(10, 10, kUntouched);
    HDC dc = CreateSurfaceDC(surface);
    const RECT rect{0, 0, 10, 10};
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    // A valid one-entry palette, so its handle is live and can be refused only for its kind.
    LOGPALETTE logPalette{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE palette = CreatePalette(&logPalette);
    EXPECT_EQ(FillRect(dc, &rect, palette), FALSE);
    EXPECT_EQ(FillRect(dc, nullptr, brush), FALSE);
    EXPECT_EQ(FillRect(nullptr, &rect, brush), FALSE);
    DeleteObject(brush);
    EXPECT_EQ(FillRect(dc, &rect, brush), FALSE);  // deleted
    EXPECT_TRUE(SurfaceMatches(
        surface, [](int, int) { return std::nullopt; }, kUntouched));
    DeleteObject(palette);
    DeleteSurfaceDC(dc);
}

// A fill over pixels of which some have its colour already, at every start
// and width up to a few groups of eight: every pixel inside gets the
// colour, none outside changes, and only the rows that changed count as
// written.
TEST(FillRect, FillsEveryStartAndWidthOverPixelsPartlyOfItsColour)
{
    constexpr std::uint32_t kRed = PixelRgb(255, 0, 0);
    constexpr int kLonePixel = 20;  // the one pixel of row 3 that is not red
    for (int left = 0; left < 8; ++left)
        for (int width = 1; width <= 16; ++width) {
            Surface surface(24, 5, kUntouched);
            // Row 1 holds red in every third pixel, row 2 all over, row 3
            // but for one pixel; rows 0 and 4 lie outside the fill.
            for (int x = 0; x < 24; ++x) {
                if (x % 3 == 0) surface.Row(1)[x] = kRed;
                surface.Row(2)[x] = kRed;
                if (x != kLonePixel) surface.Row(3)[x] = kRed;
            }
            HDC dc = CreateSurfaceDC(surface);
            HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
            const int right = left + width;
            const RECT rect{static_cast<std::int16_t>(left), 1, static_cast<std::int16_t>(right), 4};
            EXPECT_EQ(FillRect(dc, &rect, brush), TRUE);
            const auto inside = [&](int x) { return x >= left && x < right; };
            EXPECT_TRUE(SurfaceMatches(
                surface,
                [&](int x, int y) -> std::optional<std::uint32_t> {
                    if (y == 2 || (y == 1 && (x % 3 == 0 || inside(x))) || (y == 3 && (x != kLonePixel || inside(x))))
                        return kRed;
                    return std::nullopt;
                },
                kUntouched))
                << "from " << left << ", " << width << " wide";
            const bool firstChanged = width > 1 || left % 3 != 0;
            const bool lastChanged = inside(kLonePixel);
            const std::vector<RECT>& written = LookUpDC(dc)->written;
            ASSERT_EQ(written.size(), firstChanged || lastChanged ? 1u : 0u) << "from " << left << ", " << width;
            if (!written.empty()) {
                EXPECT_EQ(written[0].top, firstChanged ? 1 : 3) << "from " << left << ", " << width;
                EXPECT_EQ(written[0].bottom, lastChanged ? 4 : 2) << "from " << left << ", " << width;
            }
            DeleteObject(brush);
            DeleteSurfaceDC(dc);
        }
}

}  // namespace
