// The saver on a screen that changes size under it (a hack's window being
// resized): it bounces off the new edges, and a picture the new edges left
// outside comes back in instead of shaking outside for ever.
#include <gtest/gtest.h>

#include "platform/user/session.h"
#include "res/program_resources.h"
#include "saver/saver_wnd.h"
#include "tests/saver/bmp_fixture.h"
#include "tests/support/resizing_screen.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 20;

struct ResizeCase {
    const char* name;
    POINT before;  // where the picture is when the size changes
    SIZE to;
    POINT after;  // where it is then
    BOOL bRubber;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaverResize : public ::testing::TestWithParam<ResizeCase> {
protected:
    void SetUp() override
    {
        m_app.SetCurrentHandles();
        for (const char* name : {"se.bmp", "ne.bmp", "nw.bmp", "sw.bmp"})
            testing_support::WriteSolidBmp(m_dir / name, kPictureWidth, kPictureHeight, kRed);
        const char* keys[] = {"PixSE", "PixNE", "PixNW", "PixSW"};
        const char* names[] = {"se.bmp", "ne.bmp", "nw.bmp", "sw.bmp"};
        for (int i = 0; i < 4; ++i)
            m_app.WriteProfileString("Quirlo2", keys[i], (m_dir / names[i]).c_str());
        user::StartSession(m_screen, ProgramResources());
    }

    void TearDown() override { user::EndSession(); }

    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    testing_support::TempDir m_dir;
    testing_support::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
    CWinApp m_app;
    testing_support::ResizingScreen m_screen{SIZE{640, 480}};
};

}  // namespace

TEST_P(SaverResize, BouncesOffTheNewEdges)
{
    const ResizeCase& c = GetParam();
    auto* wnd = new CSaverWnd;
    ASSERT_TRUE(wnd->Create());
    wnd->m_bRubberCorners = c.bRubber;
    ::UpdateWindow(wnd->m_hWnd);  // the first paint measures the picture
    ASSERT_EQ(wnd->m_sizePicture.cx, kPictureWidth);
    wnd->m_ptPos = c.before;

    m_screen.Resize(c.to);
    Pump();

    EXPECT_EQ(wnd->m_rcClient.right, c.to.cx);
    EXPECT_EQ(wnd->m_rcClient.bottom, c.to.cy);
    EXPECT_EQ(wnd->m_ptPos.x, c.after.x);
    EXPECT_EQ(wnd->m_ptPos.y, c.after.y);
    // The new surface shows the picture where it is now, on black.
    Surface* pixels = user::WindowSurface(wnd->m_hWnd);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->width, c.to.cx);
    if (c.after.x < c.to.cx && c.after.y < c.to.cy) {
        EXPECT_EQ(pixels->pixels[static_cast<std::size_t>(c.after.y) * pixels->width + c.after.x], kRed);
    }

    // Many ticks later it is still inside on each axis where it fits (a
    // picture larger than the screen bounces as the motion engine makes it).
    const bool fitsX = kPictureWidth <= c.to.cx, fitsY = kPictureHeight <= c.to.cy;
    for (int tick = 0; tick < 500; ++tick) {
        ::SendMessage(wnd->m_hWnd, WM_TIMER, 0, 0);
        if (fitsX) {
            ASSERT_GE(wnd->m_ptPos.x, 0) << "tick " << tick;
            ASSERT_LE(wnd->m_ptPos.x + kPictureWidth, c.to.cx) << "tick " << tick;
        }
        if (fitsY) {
            ASSERT_GE(wnd->m_ptPos.y, 0) << "tick " << tick;
            ASSERT_LE(wnd->m_ptPos.y + kPictureHeight, c.to.cy) << "tick " << tick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SaverResize,
    ::testing::Values(
        ResizeCase{.name = "smaller, picture left outside",
                   .before = {600, 440},
                   .to = {320, 240},
                   .after = {280, 220},
                   .bRubber = FALSE},
        ResizeCase{.name = "smaller, rubber corners",
                   .before = {600, 440},
                   .to = {320, 240},
                   .after = {280, 220},
                   .bRubber = TRUE},
        ResizeCase{.name = "smaller, picture still inside",
                   .before = {100, 50},
                   .to = {320, 240},
                   .after = {100, 50},
                   .bRubber = FALSE},
        ResizeCase{.name = "larger", .before = {600, 440}, .to = {1024, 768}, .after = {600, 440}, .bRubber = FALSE},
        ResizeCase{.name = "smaller than the picture",
                   .before = {300, 200},
                   .to = {30, 10},
                   .after = {0, 0},
                   .bRubber = FALSE}));
