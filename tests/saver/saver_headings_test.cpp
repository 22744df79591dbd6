// Pictures of different sizes for the headings: the motion bounces with the
// size measured last, and a larger picture measured at the edge is brought
// inside, so the picture keeps crossing the whole screen for the whole run.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/saver/saver_fixture.h"

using testing_support::SaverFixture;
using testing_support::WriteSolidBmp;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kTicks = 484;

class SaverHeadings : public SaverFixture {
protected:
    // Runs the saver tick by tick with one paint after each, checking that
    // the picture lies inside the screen after every paint once a picture has
    // been measured, and returns the leftmost and rightmost columns it covered.
    std::pair<int, int> RunAndTrack(CSaverWnd* wnd)
    {
        FirstPaint();
        int leftmost = kScreenWidth;
        int rightmost = 0;
        int firstOutside = -1;
        for (int tick = 0; tick < kTicks; ++tick) {
            Tick();
            Paint();
            const int x = wnd->m_ptPos.x, y = wnd->m_ptPos.y;
            const int cx = wnd->m_sizePicture.cx, cy = wnd->m_sizePicture.cy;
            if (cx == 0) continue;  // nothing measured yet
            const bool inside = x >= 0 && x + cx <= kScreenWidth && y >= 0 && y + cy <= kScreenHeight;
            if (!inside && firstOutside < 0) firstOutside = tick;
            if (tick > kTicks / 2) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x + cx);
            }
        }
        EXPECT_EQ(firstOutside, -1) << "the picture reached past the screen's edge at this tick";
        return {leftmost, rightmost};
    }

    void SetUp() override
    {
        SaverFixture::SetUp();
        Restart(testing_support::ScreenOptions(kScreenWidth, kScreenHeight, 100000));
    }
};

TEST_F(SaverHeadings, DifferentSizesCrossTheWholeScreen)
{
    WriteSolidBmp(Picture("se.bmp"), 20, 20, kRed);
    for (const char* name : {"ne.bmp", "nw.bmp", "sw.bmp"})
        WriteSolidBmp(Picture(name), 200, 150, kGreen);
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        const char* names[] = {"se.bmp", "ne.bmp", "nw.bmp", "sw.bmp"};
        for (int heading = 0; heading < 4; ++heading)
            w.m_strPicture[heading] = Picture(names[heading]).c_str();
    });
    ASSERT_NE(wnd, nullptr);
    const auto [leftmost, rightmost] = RunAndTrack(wnd);
    // In the second half of the run it still reaches both sides.
    EXPECT_LE(leftmost, 20);
    EXPECT_GE(rightmost, kScreenWidth - 20);
}

TEST_F(SaverHeadings, AMissingStartingPictureLeavesTheOthersMoving)
{
    for (const char* name : {"ne.bmp", "nw.bmp", "sw.bmp"})
        WriteSolidBmp(Picture(name), 200, 150, kGreen);
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        w.m_strPicture[SE] = Picture("missing.bmp").c_str();
        const char* names[] = {"ne.bmp", "nw.bmp", "sw.bmp"};
        for (int heading = 1; heading < 4; ++heading)
            w.m_strPicture[heading] = Picture(names[heading - 1]).c_str();
    });
    ASSERT_NE(wnd, nullptr);
    const auto [leftmost, rightmost] = RunAndTrack(wnd);
    EXPECT_LE(leftmost, 20);
    EXPECT_GE(rightmost, kScreenWidth - 20);
    // The pictures that exist are drawn whole, not squeezed against the edge.
    EXPECT_EQ(wnd->m_sizePicture.cx, 200);
}

}  // namespace
