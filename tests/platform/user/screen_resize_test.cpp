// A screen that changes size: the top-level windows that covered it follow
// with a new surface, a WM_SIZE and a full repaint; the others stay.
#include <gtest/gtest.h>

#include "platform/user/session.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"
#include "tests/support/resizing_screen.h"

using testing_support::CreateRecordingWindow;
using testing_support::RecordedOf;

namespace {

// Changes the size of a fake screen under a running session and checks which windows follow. Each
// test creates its windows against the 640 by 480 start size, pumps the queue empty and clears the
// recording, so that what is recorded afterwards stems from the resize. After Resize it pumps
// again before looking at client areas, surfaces and messages. The sizes come from the parameter,
// except in the test of a window that falls just short of covering the screen.
struct ResizeCase {
    const char* name;
    SIZE to;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScreenResize : public ::testing::TestWithParam<ResizeCase> {
protected:
    void SetUp() override { user::StartSession(m_screen, testing_support::SessionResources()); }
    void TearDown() override
    {
        // Ending the session destroys the windows left over and that records more messages, so the
        // recording is cleared after it. The screen is a member and outlives the session using it.
        user::EndSession();
        testing_support::ClearRecording();
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    testing_support::ResizingScreen m_screen{SIZE{640, 480}};
};

}  // namespace

TEST_P(ScreenResize, TheWindowsCoveringTheScreenFollowItsSize)
{
    const SIZE to = GetParam().to;
    // Exactly the start size at the origin, which is what makes it cover the screen; the second
    // window does not.
    HWND cover = CreateRecordingWindow(0, 0, 640, 480);
    HWND small = CreateRecordingWindow(20, 30, 100, 80);
    Pump();
    testing_support::ClearRecording();
    // Counted once both windows have their surfaces. The same count after the resize means the
    // replacement did not leave the old one behind.
    const int surfaces = m_screen.LiveSurfaces();

    m_screen.Resize(to);
    Pump();

    RECT client;
    GetClientRect(cover, &client);
    EXPECT_EQ(client.right, to.cx);
    EXPECT_EQ(client.bottom, to.cy);
    Surface* pixels = user::WindowSurface(cover);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, to.cx);
    EXPECT_EQ(pixels->height, to.cy);
    EXPECT_EQ(m_screen.LastSurface().cx, to.cx);
    EXPECT_EQ(m_screen.LastSurface().cy, to.cy);
    EXPECT_EQ(m_screen.LiveSurfaces(), surfaces) << "the old surface went when the new one came";

    auto sizes = RecordedOf({WM_SIZE});
    // Exactly one, so the small window got no WM_SIZE.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].hwnd, cover);
    EXPECT_EQ(sizes[0].wParam, SIZE_RESTORED);
    // Width in the low word, height in the high word: 1024 by 768 gives 0x03000400.
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(static_cast<WORD>(to.cx), static_cast<WORD>(to.cy)));
    // All of it painted again, background first.
    auto erases = RecordedOf({WM_ERASEBKGND});
    ASSERT_FALSE(erases.empty());
    EXPECT_EQ(erases[0].hwnd, cover);
    EXPECT_FALSE(RecordedOf({WM_PAINT}).empty());

    GetClientRect(small, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
}

// Growing, shrinking, one direction each way (900 is above 640, 100 below 480) and the smallest
// screen, where the small window at 20, 30 lies wholly outside and still keeps its size.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenResize,
                         ::testing::Values(ResizeCase{"larger", SIZE{1024, 768}}, ResizeCase{"smaller", SIZE{320, 200}},
                                           ResizeCase{"wider and lower", SIZE{900, 100}},
                                           ResizeCase{"one pixel", SIZE{1, 1}}));

// Uses the same fixture without a parameter, so GetParam must not be called here.
TEST_F(ScreenResize, AWindowThatDidNotCoverTheScreenIsLeftAlone)
{
    // One column short of the 640 wide screen, which is enough not to count as covering it.
    HWND part = CreateRecordingWindow(0, 0, 639, 480);
    Pump();
    testing_support::ClearRecording();
    m_screen.Resize(SIZE{800, 600});
    Pump();
    EXPECT_TRUE(RecordedOf({WM_SIZE}).empty());
    RECT client;
    GetClientRect(part, &client);
    EXPECT_EQ(client.right, 639);
}
