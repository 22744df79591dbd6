// A large surface holds memory for what is drawn on it, not for its size:
// black that was never drawn over costs nothing at any size, pages that
// drawing of any kind leaves all black are given back within a bounded
// number of paints, and the pixels read as they were drawn all along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/support/resident_pages.h"

using testing_support::ResidentPages;

namespace {

// One paint on the surface: a device context that the drawing goes
// through, and the paint's end, as USER's EndPaint makes it.
class Paint {
public:
    explicit Paint(Surface& surface) : m_surface(surface), m_dc(CreateSurfaceDC(surface)) {}
    ~Paint()
    {
        DeleteSurfaceDC(m_dc);
        EndSurfacePaint(m_surface);
    }
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;

    void Fill(RECT rect, COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(m_dc, &rect, brush);
        DeleteObject(brush);
    }
    // A picture of 24 bits, every pixel `color`, drawn with its top-left at (x, y).
    void Picture(int x, int y, int width, int height, COLORREF color)
    {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        const int stride = (width * 3 + 3) / 4 * 4;
        std::vector<BYTE> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                BYTE* pixel = bits.data() + row * stride + column * 3;
                pixel[0] = GetBValue(color);
                pixel[1] = GetGValue(color);
                pixel[2] = GetRValue(color);
            }
        EXPECT_EQ(SetDIBitsToDevice(m_dc, x, y, width, height, 0, 0, 0, height, bits.data(), &info, DIB_RGB_COLORS),
                  height);
    }

private:
    Surface& m_surface;
    HDC m_dc;
};

// A paint that makes one fill.
void FillInAPaint(Surface& surface, RECT rect, COLORREF color)
{
    Paint paint(surface);
    paint.Fill(rect, color);
}

// Paints that draw nothing, enough for everything written before to be
// looked at by the sweep.
void PaintsUntilLookedAt(Surface& surface)
{
    for (std::uint32_t i = 0; i < gdi::BlackPageSweep::kPaintsKept + 1; ++i)
        Paint idle(surface);
}

RECT Whole(const Surface& surface)
{
    return RECT{0, 0, static_cast<std::int16_t>(surface.width), static_cast<std::int16_t>(surface.height)};
}

struct ScreenSize {
    int width;
    int height;
};

class BlackAtAnySize : public testing::TestWithParam<ScreenSize> {};

TEST_P(BlackAtAnySize, CostsNoMemoryErasedOrDrawnOnAndCleared)
{
    Surface surface(GetParam().width, GetParam().height);
    EXPECT_LT(ResidentPages(surface), 4u) << "a new surface is the system's zero pages";
    {
        Paint first(surface);
        first.Fill(Whole(surface), RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_LT(ResidentPages(surface), 4u) << "erasing black over black writes nothing";

    // A picture of 100 x 100 holds about a page a row wherever it stands.
    {
        Paint picture(surface);
        picture.Picture(surface.width - 150, surface.height - 150, 100, 100, RGB(200, 10, 10));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_GE(ResidentPages(surface), 100u);
    EXPECT_LE(ResidentPages(surface), 210u) << "only the rows the picture stands on";
    EXPECT_EQ(surface.At(surface.width - 100, surface.height - 100), PixelRgb(200, 10, 10));
    {
        Paint erase(surface);
        erase.Fill(Whole(surface), RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_LT(ResidentPages(surface), 4u) << "the picture's pages went back";
    EXPECT_EQ(surface.At(surface.width - 100, surface.height - 100), 0u);
}

INSTANTIATE_TEST_SUITE_P(PixelStore, BlackAtAnySize,
                         testing::Values(ScreenSize{1024, 1024}, ScreenSize{1920, 1080}, ScreenSize{7680, 4320}),
                         [](const testing::TestParamInfo<ScreenSize>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

TEST(PixelStore, BlackPagesGoBackWithinTheKeptPaintsAndInkedOnesStay)
{
    // 4000 x 1000 pixels: 16 MB, a row of 16000 bytes almost four pages.
    Surface surface(4000, 1000);
    {
        Paint paint(surface);
        paint.Fill(RECT{100, 100, 200, 300}, RGB(255, 255, 255));
    }
    EXPECT_GE(ResidentPages(surface), 200u) << "each of the 200 rows drawn holds a page";

    // A black strip over the left half keeps the pages the rest still inks.
    {
        Paint paint(surface);
        paint.Fill(RECT{100, 100, 150, 300}, RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(surface.At(120, 200), 0u);
    EXPECT_EQ(surface.At(170, 200), 0xFFFFFFu) << "the other half stays";
    EXPECT_GE(ResidentPages(surface), 200u);

    // The rest made black: kept for the paints that follow, then given back.
    {
        Paint paint(surface);
        paint.Fill(RECT{150, 100, 200, 300}, RGB(0, 0, 0));
    }
    EXPECT_GE(ResidentPages(surface), 200u) << "a page turned black is kept for a few paints";
    PaintsUntilLookedAt(surface);
    EXPECT_LT(ResidentPages(surface), 4u) << "pages left all black are given back";
    EXPECT_EQ(surface.At(170, 200), 0u);
    EXPECT_FALSE(surface.blackPages.Pending());

    // Drawn again after: the page is there to hold it.
    {
        Paint paint(surface);
        paint.Fill(RECT{10, 10, 11, 11}, RGB(1, 2, 3));
    }
    EXPECT_EQ(surface.At(10, 10), PixelRgb(1, 2, 3));
}

TEST(PixelStore, APageInkedAgainBeforeItIsLookedAtKeepsItsPixels)
{
    Surface surface(2000, 1000);
    {
        Paint paint(surface);
        paint.Fill(RECT{0, 0, 2000, 50}, RGB(0, 80, 0));
    }
    {
        Paint paint(surface);
        paint.Fill(RECT{0, 0, 2000, 50}, RGB(0, 0, 0));
    }
    {
        // Back before the black paint's pages are looked at, and drawn
        // differently: by a picture, in the middle of the band.
        Paint paint(surface);
        paint.Picture(900, 20, 200, 10, RGB(5, 6, 7));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(surface.At(1000, 25), PixelRgb(5, 6, 7));
    EXPECT_EQ(surface.At(900, 20), PixelRgb(5, 6, 7));
    EXPECT_EQ(surface.At(1099, 29), PixelRgb(5, 6, 7));
    EXPECT_EQ(surface.At(100, 25), 0u);
    EXPECT_GE(ResidentPages(surface), 10u) << "the picture's rows hold their pages";
    EXPECT_LE(ResidentPages(surface), 25u) << "the rest of the band went back";
}

TEST(PixelStore, InkDrawnEarlierAwayFromABlackFillKeepsThePage)
{
    // Rows of 1024 pixels are a page each: a dot drawn in one paint, a black
    // fill at the other end of its row in a later one.
    Surface surface(1024, 1024);
    {
        Paint paint(surface);
        paint.Fill(RECT{1000, 500, 1001, 501}, RGB(9, 9, 9));
        paint.Fill(RECT{0, 500, 10, 501}, RGB(200, 200, 200));
    }
    {
        Paint paint(surface);
        paint.Fill(RECT{0, 500, 10, 501}, RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(surface.At(1000, 500), PixelRgb(9, 9, 9));
    EXPECT_EQ(ResidentPages(surface), 1u);
}

// Ink and a later black fill on one page of 1024 pixels, wherever each
// lies on the page: the whole page is read before it goes back.
struct InkAndFill {
    int inkX;
    int fillLeft;
    int fillRight;
};

class InkOnThePageOfAFill : public testing::TestWithParam<InkAndFill> {};

TEST_P(InkOnThePageOfAFill, KeepsThePage)
{
    const InkAndFill place = GetParam();
    Surface surface(1024, 1024);
    {
        Paint paint(surface);
        paint.Fill(RECT{static_cast<std::int16_t>(place.inkX), 300, static_cast<std::int16_t>(place.inkX + 1), 301},
                   RGB(0, 0, 1));
        paint.Fill(RECT{static_cast<std::int16_t>(place.fillLeft), 300, static_cast<std::int16_t>(place.fillRight), 301},
                   RGB(90, 90, 90));
    }
    FillInAPaint(surface,
                 RECT{static_cast<std::int16_t>(place.fillLeft), 300, static_cast<std::int16_t>(place.fillRight), 301},
                 RGB(0, 0, 0));
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(surface.At(place.inkX, 300), PixelRgb(0, 0, 1));
    EXPECT_EQ(surface.At(place.fillLeft, 300), 0u);
    EXPECT_EQ(ResidentPages(surface), 1u);
}

INSTANTIATE_TEST_SUITE_P(PixelStore, InkOnThePageOfAFill,
                         testing::Values(InkAndFill{0, 1000, 1010},  // ink before the fill, at the page's start
                                         InkAndFill{1023, 0, 1},     // after it, at the page's end
                                         InkAndFill{63, 64, 65},     // just before it, in the piece before its own
                                         InkAndFill{65, 64, 65},     // just after it, in its own piece
                                         InkAndFill{1020, 10, 1014}));  // after a wide fill's row

TEST(PixelStore, APageKeptForItsInkIsLookedAtWhenDrawnOnLongAfter)
{
    // A page stays for its ink over hundreds of paints that do not touch
    // it; the fill that later makes it black has it given back.
    Surface surface(1024, 1024);
    FillInAPaint(surface, RECT{0, 700, 20, 701}, RGB(40, 0, 0));
    FillInAPaint(surface, RECT{0, 700, 10, 701}, RGB(0, 0, 0));
    for (int i = 0; i < 700; ++i) {
        Paint paint(surface);
        if (i % 97 == 0) paint.Fill(RECT{0, 5, 1, 6}, RGB(0, 0, i % 2 ? 0 : 1));
    }
    EXPECT_EQ(surface.At(15, 700), PixelRgb(40, 0, 0));
    EXPECT_EQ(ResidentPages(surface), 1u) << "the row the ink stays on";
    FillInAPaint(surface, RECT{10, 700, 20, 701}, RGB(0, 0, 0));
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(surface.At(15, 700), 0u);
    EXPECT_EQ(ResidentPages(surface), 0u) << "the ink's page went back";
    EXPECT_FALSE(surface.blackPages.Pending());
}

TEST(PixelStore, ASweepThatEndedPaintsOfASmallBlockStillLooksAtALargeOnesPages)
{
    // One sweep, the paints of a small block between those of a large one
    // (a surface made again smaller, then large): what the large one's
    // paints write afterwards is looked at as on a sweep of its own.
    Surface large(1024, 1024);
    Surface small(8, 8);
    gdi::BlackPageSweep sweep;
    large.Row(600)[0] = 0x00FF00;
    sweep.NoteWritten(large.Rows(), RECT{0, 600, 1, 601});
    for (std::uint32_t i = 0; i < gdi::BlackPageSweep::kPaintsKept + 1; ++i)
        sweep.EndPaint(small.Rows());
    large.Row(600)[0] = 0;
    sweep.NoteWritten(large.Rows(), RECT{0, 600, 1, 601});
    for (std::uint32_t i = 0; i < gdi::BlackPageSweep::kPaintsKept + 1; ++i)
        sweep.EndPaint(large.Rows());
    EXPECT_EQ(ResidentPages(large), 0u) << "the row made black went back";
    EXPECT_EQ(large.At(0, 600), 0u);
}

TEST(PixelStore, APaintOfManyAreasLooksAtEachOfTheirPages)
{
    // Rows of 1024 pixels are a page each: 200 dots on rows far apart, then
    // 150 of them erased, each by a fill of its own.
    Surface surface(1024, 1024);
    auto dot = [](int i) {
        const auto x = static_cast<std::int16_t>(i * 3 % 1000), y = static_cast<std::int16_t>(i * 5);
        return RECT{x, y, static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1)};
    };
    {
        Paint paint(surface);
        for (int i = 0; i < 200; ++i)
            paint.Fill(dot(i), RGB(0, 0, 200));
    }
    {
        Paint paint(surface);
        for (int i = 0; i < 150; ++i)
            paint.Fill(dot(i), RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_EQ(ResidentPages(surface), 50u) << "the rows of the dots left, and no other";
    EXPECT_EQ(surface.At(dot(199).left, dot(199).top), PixelRgb(0, 0, 200));
    EXPECT_EQ(surface.At(dot(100).left, dot(100).top), 0u);
}

TEST(PixelStore, APictureThatPaintsPagesBlackGivesThemBack)
{
    // Not a black fill but a picture with black pixels over what was drawn:
    // every kind of drawing is looked at.
    Surface surface(2048, 1024);
    {
        Paint paint(surface);
        paint.Picture(0, 0, 512, 256, RGB(250, 250, 0));
    }
    EXPECT_GE(ResidentPages(surface), 128u);
    {
        Paint paint(surface);
        paint.Picture(0, 0, 512, 256, RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_LT(ResidentPages(surface), 4u);
    EXPECT_EQ(surface.At(300, 100), 0u);
}

TEST(PixelStore, ATrailFillsPagesAndAClearGivesThemAllBack)
{
    // A trail as the saver leaves it: a picture stepped across the screen
    // and never erased, then the screen cleared to black in one fill.
    Surface surface(1920, 1080);
    for (int step = 0; step < 90; ++step) {
        Paint paint(surface);
        paint.Picture(step * 20, step * 11, 64, 64, RGB(10, 200, 30));
    }
    PaintsUntilLookedAt(surface);
    const std::size_t trail = ResidentPages(surface);
    EXPECT_GE(trail, 90u * 11) << "every row the trail crossed holds a page";
    EXPECT_EQ(surface.At(20 * 45 + 3, 11 * 45 + 3), PixelRgb(10, 200, 30)) << "the trail stays";
    {
        Paint clear(surface);
        clear.Fill(RECT{0, 0, 1920, 1080}, RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(surface);
    EXPECT_FALSE(surface.blackPages.Pending());
    EXPECT_LT(ResidentPages(surface), 4u) << "the clear gave back all " << trail << " pages";
}

TEST(PixelStore, ASmallSurfaceAndAnotherColourStayAsDrawn)
{
    Surface small(10, 10, 0x00ABCDEF);
    EXPECT_EQ(small.At(9, 9), 0x00ABCDEFu) << "a surface made in a colour has it";
    {
        Paint paint(small);
        paint.Fill(RECT{0, 0, 10, 5}, RGB(0, 0, 0));
    }
    PaintsUntilLookedAt(small);
    EXPECT_EQ(small.At(3, 3), 0u);
    EXPECT_EQ(small.At(3, 7), 0x00ABCDEFu);

    Surface moved = std::move(small);
    EXPECT_EQ(moved.At(3, 7), 0x00ABCDEFu);
    Surface copied = moved;
    EXPECT_EQ(copied.At(3, 3), 0u);
    EXPECT_EQ(copied.At(3, 7), 0x00ABCDEFu);
}

}  // namespace
