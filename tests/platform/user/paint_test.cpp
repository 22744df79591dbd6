// Painting: update areas, erasing, clipping, and what reaches the screen.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/user/session.h"
#include "platform/user/user.h"
#include "tests/support/headless_session.h"

using testing_support::CreateRecordingWindow;
using testing_support::HeadlessSession;
using testing_support::Recorded;
using testing_support::RecordedOf;
using testing_support::SetResponder;

namespace {

// Drives windows through invalidating, validating and painting in a headless session, then checks
// the update rectangle, the recorded messages and the resulting pixels. The fixture hands each of
// its tests a window with nothing to paint and an all-white surface, so whatever shows up later
// comes from the test itself. A responder plays the window procedure: it paints red and notes what
// BeginPaint reported. Paints are triggered either directly through UpdateWindow or through the
// message queue, and the second way also shows what stays pending. The caption test runs apart
// from the fixture, with a session for each case.
constexpr std::uint32_t kWhite = 0xFFFFFF;
// Surface pixels read as 0xRRGGBB, while RGB() packs a COLORREF with red in the low byte. A brush
// made with RGB(255, 0, 0), which is 0x0000FF as a number, therefore has to show up here as
// 0xFF0000.
constexpr std::uint32_t kRed = 0xFF0000;

// What the last paint saw. With several windows sharing the responder, rcPaint and fErase belong
// to whichever painted last, while erases adds up over all of them.
struct PaintSeen {
    RECT rcPaint{};
    BOOL fErase = FALSE;
    int erases = 0;
};

// The window paints its whole client area red and notes what BeginPaint gave it.
PaintSeen* PaintWholeClientRed(HBRUSH red)
{
    // Static, so the returned pointer and the responder's use of it stay valid after this function
    // returns. There is one instance for the whole program, which is why the next line resets it:
    // a second call also wipes what an earlier pointer shows.
    static PaintSeen seen;
    seen = PaintSeen{};
    SetResponder([red](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Counts the erase but gives no answer to it, so the message falls through to the nullopt
        // below.
        if (message == WM_ERASEBKGND) ++seen.erases;
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client;
        GetClientRect(hwnd, &client);
        // Fills the whole client area on purpose, not just rcPaint: if fewer pixels turn red, it
        // is the device context that clipped them.
        FillRect(dc, &client, red);
        seen.rcPaint = paint.rcPaint;
        seen.fErase = paint.fErase;
        EndPaint(hwnd, &paint);
        return 0;
    });
    return &seen;
}

// UpdateWindow sends WM_PAINT straight to the window when it has an update area and does nothing
// otherwise, so the result can be checked on return without running a message loop.
void PaintNow(HWND window)
{
    UpdateWindow(window);
}

// Looks at the whole surface, so an exact count also proves that no pixel outside the expected
// area took the colour.
int CountPixels(const Surface& surface, std::uint32_t color)
{
    int count = 0;
    for (std::uint32_t pixel : surface.pixels)
        count += pixel == color;
    return count;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// m_session is a member, so it exists before SetUp creates the window and is still there when
// TearDown deletes the brush.
class Painting : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_red = CreateSolidBrush(RGB(255, 0, 0));
        m_window = CreateRecordingWindow(0, 0, 100, 80);
        ValidateRect(m_window, nullptr);  // start with nothing to paint
        // Set directly in the surface, past GDI, so that the starting colour does not depend on
        // the painting under test.
        Surface* surface = user::WindowSurface(m_window);
        std::fill(surface->pixels.begin(), surface->pixels.end(), kWhite);
    }
    void TearDown() override { DeleteObject(m_red); }

    HeadlessSession m_session;
    HBRUSH m_red = nullptr;
    HWND m_window = nullptr;
};

}  // namespace

TEST_F(Painting, UpdateAreaAccumulatesAndClipsThePaint)
{
    PaintSeen* seen = PaintWholeClientRed(m_red);
    // The update area is the box around both: left min(10, 30) = 10, top min(10, 5) = 5, right
    // max(20, 40) = 40, bottom max(20, 15) = 20. It includes the gap between x = 20 and x = 30.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(m_window, &a, FALSE);
    InvalidateRect(m_window, &b, FALSE);
    PaintNow(m_window);
    EXPECT_TRUE(SameRect(seen->rcPaint, RECT{10, 5, 40, 20}));
    EXPECT_EQ(seen->erases, 0);
    // Only the update area took the paint.
    const Surface& surface = *user::WindowSurface(m_window);
    // 450 pixels of the 8000 the responder tried to fill. Right and bottom are exclusive: (39, 19)
    // is the last red pixel, x = 40 and y = 20 are the first to stay white.
    EXPECT_EQ(CountPixels(surface, kRed), 30 * 15);
    EXPECT_EQ(surface.At(10, 5), kRed);
    EXPECT_EQ(surface.At(39, 19), kRed);
    EXPECT_EQ(surface.At(40, 19), kWhite);
    EXPECT_EQ(surface.At(39, 20), kWhite);
}

TEST_F(Painting, EraseIsAskedOnceWhenAnyInvalidationAskedForIt)
{
    PaintSeen* seen = PaintWholeClientRed(m_red);
    InvalidateRect(m_window, nullptr, TRUE);
    // The later FALSE must not take back the erase that the TRUE before it asked for.
    InvalidateRect(m_window, nullptr, FALSE);
    PaintNow(m_window);
    EXPECT_EQ(seen->erases, 1);
    EXPECT_TRUE(seen->fErase) << "a class without a brush leaves the background to the painter";
    // An ASSERT, since the next check reads element 0.
    ASSERT_EQ(RecordedOf({WM_ERASEBKGND}).size(), 1u);
    EXPECT_NE(RecordedOf({WM_ERASEBKGND})[0].wParam, 0u) << "the erase gets the paint's device context";
    EXPECT_TRUE(SameRect(seen->rcPaint, RECT{0, 0, 100, 80}));
}

TEST_F(Painting, ValidatedAreaIsNotPainted)
{
    PaintSeen* seen = PaintWholeClientRed(m_red);
    RECT whole{0, 0, 100, 80}, top{0, 0, 100, 30};
    InvalidateRect(m_window, &whole, FALSE);
    // The validated strip spans the full width, so what remains is again one rectangle, from y =
    // 30 down.
    ValidateRect(m_window, &top);
    PaintNow(m_window);
    EXPECT_TRUE(SameRect(seen->rcPaint, RECT{0, 30, 100, 80}));
    // Forgets the WM_PAINT of the first half, so that the last check sees only what the second
    // PaintNow brings.
    Recorded().clear();
    ValidateRect(m_window, nullptr);
    PaintNow(m_window);
    EXPECT_TRUE(RecordedOf({WM_PAINT}).empty());
}

TEST_F(Painting, InvalidationOutsideTheClientAreaIsDropped)
{
    PaintWholeClientRed(m_red);
    // Nothing of this lies within the 100 by 80 client area, so the clipped area is empty and even
    // the erase flag must not cause a paint.
    RECT outside{200, 200, 300, 300};
    InvalidateRect(m_window, &outside, TRUE);
    PaintNow(m_window);
    EXPECT_TRUE(RecordedOf({WM_PAINT}).empty());
}

TEST_F(Painting, ClassBrushErasesTheBackground)
{
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HWND window = CreateWindowEx(0, testing_support::RecordingClass(0, nullptr, green), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 50, 40, nullptr, nullptr, nullptr, nullptr);
    PaintNow(window);
    // All 2000 pixels: no responder is set here, so the green can only come from the class brush.
    EXPECT_EQ(CountPixels(*user::WindowSurface(window), 0x00FF00), 50 * 40);
    // The window goes before the brush that its class erases with.
    DestroyWindow(window);
    DeleteObject(green);
}

TEST_F(Painting, EachHandledPaintIsPresentedOnce)
{
    PaintWholeClientRed(m_red);
    // Taken after the fixture's set-up, so frames shown by creating the window do not count.
    int before = m_session.Screen().FrameCount();
    InvalidateRect(m_window, nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_PAINT);
    // Taking WM_PAINT off the queue does not validate anything; the responder's BeginPaint does,
    // during this call.
    DispatchMessage(&msg);
    EXPECT_EQ(m_session.Screen().FrameCount(), before + 1);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the paint validated the window";
    EXPECT_EQ(m_session.Screen().Composite().At(5, 5), kRed);
}

TEST_F(Painting, WindowThatDoesNotPaintIsNotAskedAgainAndAgain)
{
    SetResponder([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT) return 0;  // ignores it without BeginPaint
        return std::nullopt;
    });
    InvalidateRect(m_window, nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // The responder leaves the update area alone, so the dispatch itself has to settle it.
    // Otherwise a message loop would get the same WM_PAINT for ever.
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Painting, InvalidatedWhilePaintingPaintsAgain)
{
    SetResponder([](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        // True only for the first paint, whose area is the whole client. The second area starts at
        // x = 50, so the window does not invalidate itself endlessly.
        if (paint.rcPaint.left == 0) {
            RECT again{50, 50, 60, 60};
            InvalidateRect(hwnd, &again, FALSE);
        }
        // Must keep the area added since BeginPaint: ending the paint may not validate what this
        // paint never covered.
        EndPaint(hwnd, &paint);
        return 0;
    });
    InvalidateRect(m_window, nullptr, FALSE);
    PaintNow(m_window);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(Painting, ChildPaintsInItsPlaceOnTheParentsSurface)
{
    HWND child = CreateRecordingWindow(20, 10, 30, 20, WS_CHILD | WS_VISIBLE, 0, m_window);
    // Both windows answer through the same responder and share this record. The child paints last,
    // so rcPaint ends up in the child's own client coordinates, starting at 0, 0.
    PaintSeen* seen = PaintWholeClientRed(m_red);
    // The parent's invalidation reaches the child it covers; the parent paints first.
    InvalidateRect(m_window, nullptr, FALSE);
    std::vector<HWND> painted;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) painted.push_back(msg.hwnd);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(painted, (std::vector<HWND>{m_window, child}));
    EXPECT_TRUE(SameRect(seen->rcPaint, RECT{0, 0, 30, 20}));

    // The child alone: only its rectangle changes.
    Surface* surface = user::WindowSurface(m_window);
    std::fill(surface->pixels.begin(), surface->pixels.end(), kWhite);
    InvalidateRect(child, nullptr, FALSE);
    PaintNow(child);
    // The child's 600 pixels, shifted by its position in the parent: x runs from 20 to 49 and y
    // from 10 to 29.
    EXPECT_EQ(CountPixels(*surface, kRed), 30 * 20);
    EXPECT_EQ(surface->At(20, 10), kRed);
    EXPECT_EQ(surface->At(49, 29), kRed);
    EXPECT_EQ(surface->At(50, 29), kWhite);
}

// A framed window's caption bar carries its title, so recordings of dialogs
// say which dialog they show.
TEST(Caption, TheTitleIsDrawnInTheCaptionBar)
{
    constexpr std::uint32_t kNavy = 0x000080;
    constexpr std::uint32_t kTitleWhite = 0xFFFFFF;
    // The case without a caption is the control: it shows that neither colour comes from the
    // screen or the client area, so in the other case both must come from the caption bar.
    struct Case {
        DWORD style;
        bool bTitle;
    } cases[] = {{WS_POPUP | WS_VISIBLE | WS_CAPTION, true}, {WS_POPUP | WS_VISIBLE, false}};
    for (const Case& c : cases) {
        // A new session for each case keeps the previous window out of the composite.
        HeadlessSession session;
        HWND window = CreateRecordingWindow(10, 10, 200, 80, c.style);
        ASSERT_NE(window, nullptr);
        backend::headless::ScreenImage screen = session.Screen().Composite();
        int navy = 0, white = 0;
        for (std::uint32_t pixel : screen.pixels) {
            navy += pixel == kNavy;
            white += pixel == kTitleWhite;
        }
        // Only whether the colour occurs is compared, so the check does not depend on the font or
        // the width of the bar.
        EXPECT_EQ(navy > 0, c.bTitle);
        EXPECT_EQ(white > 0, c.bTitle) << "the title 'test' is white on the caption bar";
        DestroyWindow(window);
    }
}
