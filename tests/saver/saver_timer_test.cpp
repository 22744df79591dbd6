// The saver window's timer: its interval by the frame rate, and one frame each tick.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "tests/saver/saver_fixture.h"

using testing_support::SaverFixture;
using testing_support::ScreenOptions;

namespace {

struct IntervalCase {
    std::int16_t framesPerSecond;
    UINT intervalMs;
};

void PrintTo(const IntervalCase& c, std::ostream* out)
{
    *out << c.framesPerSecond << " fps";
}

class TimerInterval : public ::testing::TestWithParam<IntervalCase> {};

struct FrameCase {
    const char* pictures;  // the "Pictures" option as the profile holds it
    std::uint64_t durationMs;
    int frames;  // the first paint and one per tick
};

void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.pictures << " fps for " << c.durationMs << " ms";
}

class TicksInTime : public SaverFixture, public ::testing::WithParamInterface<FrameCase> {};

}  // namespace

TEST_P(TimerInterval, IsASecondByTheFrameRate)
{
    EXPECT_EQ(CSaverWnd::TimerInterval(GetParam().framesPerSecond), GetParam().intervalMs);
}

INSTANTIATE_TEST_SUITE_P(Saver, TimerInterval,
                         ::testing::Values(IntervalCase{16, 62}, IntervalCase{50, 20}, IntervalCase{3, 333},
                                           IntervalCase{1, 1000}, IntervalCase{0, 1000}, IntervalCase{-5, 1000},
                                           IntervalCase{-32768, 1000}, IntervalCase{1001, 0}));

TEST_P(TicksInTime, OneFramePerTick)
{
    Restart(ScreenOptions(320, 200, GetParam().durationMs));
    SetOption("Pictures", GetParam().pictures);
    ASSERT_NE(MakeSaver(), nullptr);
    EXPECT_EQ(RunLoop(), backend::headless::kTimeOutStatus);
    EXPECT_EQ(Session().Screen().FrameCount(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Saver, TicksInTime,
                         ::testing::Values(FrameCase{"16", 61, 1}, FrameCase{"16", 62, 2}, FrameCase{"16", 5000, 81},
                                           FrameCase{"50", 1000, 51}, FrameCase{"3", 1000, 4}, FrameCase{"0", 999, 1},
                                           FrameCase{"0", 1000, 2}, FrameCase{"-7", 3000, 4}));

using SaverTimer = SaverFixture;

TEST_F(SaverTimer, BelowOneFramePerSecondEveryTickIsASecond)
{
    SetOption("Pictures", "0");
    SetOption("Delete", "2");
    Restart(ScreenOptions(320, 200, 3000));
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_nFramesPerSecond, 0) << "the value is kept as the profile gives it";
    RunLoop();
    // Ticks at 1, 2 and 3 seconds; the clear after the second reset the count.
    EXPECT_EQ(wnd->m_nTicks, 0);
    EXPECT_EQ(wnd->m_nSeconds, 1);
}

TEST_F(SaverTimer, TickMovesAndAsksForAPlainRepaint)
{
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    int frames = Session().Screen().FrameCount();
    Tick();
    EXPECT_EQ(wnd->m_ptPos.x, 20);
    EXPECT_EQ(wnd->m_ptPos.y, 10);
    // The repaint waits in the queue: nothing has been painted yet.
    EXPECT_EQ(Session().Screen().FrameCount(), frames);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(SaverTimer, ClearTickErasesTheWholeScreenInTheSamePaint)
{
    SetOption("Delete", "1");
    SetOption("Pictures", "2");
    SetOption("PixSE", Picture("missing.bmp").c_str());  // nothing is drawn over the erase
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    FillScreen(kWhite);
    int frames = Session().Screen().FrameCount();
    Tick();  // one tick: half a second, no clear
    UpdateWindow(wnd->m_hWnd);
    EXPECT_EQ(Pixels().At(300, 200), kWhite);
    Tick();  // a second: the clear and the plain request merge
    UpdateWindow(wnd->m_hWnd);
    EXPECT_EQ(Session().Screen().FrameCount(), frames + 2);
    for (std::uint32_t pixel : Pixels().pixels)
        ASSERT_EQ(pixel, kBlack);
}

TEST_F(SaverTimer, StopsItsTimerWhenDestroyed)
{
    Restart(ScreenOptions(320, 200, 10000));
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    EXPECT_NE(wnd->m_nTimer, 0u);
    Session().Script("100 key SPACE\n");
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(Session().Screen().Now(), 100u) << "the loop ended at the key";
}
