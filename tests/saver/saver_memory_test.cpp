// The saver's screen holds memory for the picture it shows and the trail it
// leaves, not for the size of the screen: the same at 1920x1080 as at
// 7680x4320, and a clear gives back what a trail took.
#include <gtest/gtest.h>

#include "tests/saver/saver_fixture.h"
#include "tests/support/resident_pages.h"

using testing_support::MakeBmp8;
using testing_support::ResidentPages;
using testing_support::SaverFixture;

namespace {

constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 50;

struct ScreenCase {
    int width;
    int height;
};

void PrintTo(const ScreenCase& screen, std::ostream* out)
{
    *out << screen.width << "x" << screen.height;
}

class SaverMemory : public SaverFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // A saver on a screen of the case's size whose four headings show a red
    // picture in a black border of 10 pixels, as the saver's own pictures
    // stand on black, after its first paint.
    CSaverWnd* MakeBorderedSaver()
    {
        Restart(testing_support::ScreenOptions(GetParam().width, GetParam().height, 1000));
        testing_support::WriteFile(
            Picture("bordered.bmp"),
            MakeBmp8(kPictureWidth, kPictureHeight, {kBlack, kRed}, [](int x, int y) -> std::uint8_t {
                return x >= 10 && x < kPictureWidth - 10 && y >= 10 && y < kPictureHeight - 10 ? 1 : 0;
            }));
        CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
            for (CString& picture : w.m_strPicture)
                picture = Picture("bordered.bmp").c_str();
        });
        EXPECT_NE(wnd, nullptr);
        FirstPaint();
        return wnd;
    }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            Tick();
            Paint();
        }
    }
};

// The rows the picture stands on, at most two pages each, and the strips of
// the last few paints, which wait to be looked at: a bound that does not
// depend on the screen.
constexpr std::size_t kPagesForThePicture = 2 * kPictureHeight + 3 * (2 * 10 + kPictureHeight) + 16;

TEST_P(SaverMemory, TheScreenHoldsThePictureNotTheScreen)
{
    CSaverWnd* wnd = MakeBorderedSaver();
    ASSERT_NE(wnd, nullptr);
    // Long enough for the picture to bounce off both edges of the smaller screen.
    Frames(400);
    EXPECT_LE(ResidentPages(Pixels()), kPagesForThePicture);
    EXPECT_GE(ResidentPages(Pixels()), static_cast<std::size_t>(kPictureHeight - 20)) << "the red rows hold pages";
    EXPECT_EQ(Pixels().At(wnd->m_ptPos.x + 50, wnd->m_ptPos.y + 25), kRed);
}

TEST_P(SaverMemory, ATrailTakesPagesAndAClearGivesThemBack)
{
    CSaverWnd* wnd = MakeBorderedSaver();
    ASSERT_NE(wnd, nullptr);
    wnd->m_bLeaveTrace = TRUE;
    Frames(100);
    // 100 steps of 10 rows down, then back up from the bottom edge: every row
    // crossed keeps its red.
    EXPECT_GE(ResidentPages(Pixels()), 900u);
    ::InvalidateRect(wnd->m_hWnd, nullptr, TRUE);  // the clear interval's paint
    ::UpdateWindow(wnd->m_hWnd);
    for (int paint = 0; paint < 4; ++paint)
        Paint();
    EXPECT_LE(ResidentPages(Pixels()), kPagesForThePicture);
    EXPECT_EQ(Pixels().At(wnd->m_ptPos.x + 50, wnd->m_ptPos.y + 25), kRed) << "the picture stands after the clear";
}

INSTANTIATE_TEST_SUITE_P(Screens, SaverMemory, ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{7680, 4320}),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                             return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
                         });

}  // namespace
