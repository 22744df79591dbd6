// The saver window's input rules: which input ends the saver and which messages it swallows.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "platform/user/resources.h"
#include "res/resource_ids.h"
#include "tests/saver/saver_fixture.h"

using testing_support::SaverFixture;

namespace {

// RunLoop gives this status when the session's time ends with the saver still open, so a case that
// expects it also shows that nothing closed the window later in the run.
constexpr int kStillRunning = backend::headless::kTimeOutStatus;  // the 1000 ms ran out
constexpr int kClosed = 0;

// The cursor moved by something else, without a mouse message for the saver.
struct Warp {
    // Has to fall between the script steps it separates: 30 lies after the move at 10 and before
    // the deactivation at 50, so the saver meets the new position only when it is deactivated.
    UINT atMs;
    POINT to;
};

// The slack is the sum of the horizontal and vertical distance from the first recorded position,
// not from the last one. From (100, 100), a move to (102, 101) gives 2 + 1 = 3 and stays; going on
// to (103, 101) gives 3 + 1 = 4 and closes, though that last step was a single pixel.
struct InputCase {
    std::string name;
    std::string script;
    int status;
    // Left empty, the final cursor position is not checked.
    std::optional<POINT> cursorAfter = std::nullopt;
    std::optional<Warp> warp = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* out)
{
    *out << c.name;
}

// The cursor starts in the middle of the 640 x 480 screen, at (320, 240).
const std::vector<InputCase> kCases = {
    {"the first move never closes, however far", "10 move 0 0\n", kStillRunning},
    {"then a sum of 3 keeps running", "10 move 100 100\n20 move 102 101\n", kStillRunning},
    {"2 right and 2 down close", "10 move 100 100\n20 move 102 102\n", kClosed},
    {"4 right close", "10 move 100 100\n20 move 104 100\n", kClosed},
    {"4 left and up close", "10 move 100 100\n20 move 97 99\n", kClosed},
    {"the start is never moved", "10 move 100 100\n20 move 102 101\n30 move 103 101\n", kClosed},
    {"moving back within the slack keeps running", "10 move 100 100\n20 move 103 100\n30 move 100 103\n",
     kStillRunning},
    {"deactivation before any move only records", "10 deactivate\n20 activate\n", kStillRunning},
    {"a move after it counts from where the deactivation found the cursor",
     "10 deactivate\n20 activate\n30 move 321 242\n", kStillRunning},
    {"and closes past 3 pixels from there", "10 deactivate\n20 activate\n30 move 322 242\n", kClosed},
    {"a later deactivation within 3 pixels keeps running", "10 move 100 100\n50 deactivate\n", kStillRunning,
     std::nullopt, Warp{30, {102, 101}}},
    {"a later deactivation past 3 pixels closes", "10 move 100 100\n50 deactivate\n", kClosed, std::nullopt,
     Warp{30, {102, 102}}},
    {"a key closes", "10 key A\n", kClosed},
    {"a modifier alone closes", "10 key shift+TAB\n", kClosed},
    {"a system key closes", "10 key alt+F4\n", kClosed},
    {"F10 closes", "10 key F10\n", kClosed},
    {"typed text without a key press does not", "10 text 25\n", kStillRunning},
    {"the left button closes after the nudge", "10 down left\n", kClosed, POINT{321, 239}},
    {"the right button too", "10 move 200 100\n20 down right\n", kClosed, POINT{201, 99}},
    {"in the bottom-right corner the nudge goes left and up", "10 move 639 479\n20 down middle\n", kClosed,
     POINT{638, 478}},
    {"on the right edge it stays on the edge", "10 move 639 100\n20 down left\n", kClosed, POINT{639, 99}},
    {"on the top edge it stays on the edge", "10 move 5 0\n20 down left\n", kClosed, POINT{6, 0}},
    {"a button release alone does not close", "10 up left\n", kStillRunning},
    {"the window manager's close request is refused", "10 close\n", kStillRunning},
};

// SaverFixture already is a ::testing::Test, so only the parameter interface is added; SetUp still
// gives each case its own session with the cursor back in the middle.
class SaverInput : public SaverFixture, public ::testing::WithParamInterface<InputCase> {};

// Where the case says the cursor ends, if it says.
void ExpectCursorAt(const std::optional<POINT>& expected)
{
    if (!expected) return;
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, expected->x);
    EXPECT_EQ(pt.y, expected->y);
}

void MoveCursorOnce(HWND hwnd, UINT, UINT, DWORD);
// A timer callback gets no pointer of the caller's, so the test leaves the target here for
// MoveCursorOnce.
std::optional<POINT> s_warpTo;

void MoveCursorOnce(HWND hwnd, UINT, UINT id, DWORD)
{
    if (s_warpTo) SetCursorPos(s_warpTo->x, s_warpTo->y);
    // Timers repeat until they are killed; without this the cursor would be put back at the target
    // again and again during the run.
    KillTimer(hwnd, id);
}

}  // namespace

TEST_P(SaverInput, Rules)
{
    const InputCase& c = GetParam();
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->m_hWnd;
    Session().Script(c.script);
    s_warpTo.reset();
    if (c.warp) {
        s_warpTo = c.warp->to;
        SetTimer(hwnd, 99, c.warp->atMs, MoveCursorOnce);
    }
    EXPECT_EQ(RunLoop(), c.status);
    EXPECT_EQ(IsWindow(hwnd), c.status == kStillRunning ? TRUE : FALSE);
    ExpectCursorAt(c.cursorAfter);
}

INSTANTIATE_TEST_SUITE_P(Saver, SaverInput, ::testing::ValuesIn(kCases));

// At a scale of 2 the script points at the 1280 x 960 device pixels, and the
// three-pixel rule counts USER's pixels, half as many. The cursor starts in
// the middle of USER's 640 x 480 screen.
const std::vector<InputCase> kScaledCases = {
    {"2 device pixels right and 2 down are 1 and 1", "10 move 200 200\n20 move 202 202\n", kStillRunning},
    {"7 right are 3", "10 move 200 200\n20 move 207 200\n", kStillRunning},
    {"8 right are 4 and close", "10 move 200 200\n20 move 208 200\n", kClosed},
    {"4 right and 5 down are 2 and 2 and close", "10 move 200 200\n20 move 204 205\n", kClosed},
    {"the left button's nudge is a USER pixel", "10 down left\n", kClosed, POINT{321, 239}},
    {"in the bottom-right device corner", "10 move 1279 959\n20 down right\n", kClosed, POINT{638, 478}},
};

class SaverInputScaled : public SaverInput {
protected:
    void SetUp() override
    {
        SaverInput::SetUp();
        backend::headless::HeadlessOptions options = testing_support::ScreenOptions(1280, 960, 1000);
        options.scale = 2;
        Restart(options);
    }
};

TEST_P(SaverInputScaled, RulesCountUserPixels)
{
    const InputCase& c = GetParam();
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    RECT client;
    GetClientRect(wnd->m_hWnd, &client);
    EXPECT_EQ(client.right, 640) << "the saver covers USER's screen";
    EXPECT_EQ(client.bottom, 480);
    Session().Script(c.script);
    EXPECT_EQ(RunLoop(), c.status);
    ExpectCursorAt(c.cursorAfter);
}

INSTANTIATE_TEST_SUITE_P(Saver, SaverInputScaled, ::testing::ValuesIn(kScaledCases));

using SaverMessages = SaverFixture;

TEST_F(SaverMessages, SystemCommandsOfASaverAreSwallowed)
{
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    HWND hwnd = wnd->m_hWnd;
    EXPECT_EQ(SendMessage(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd)) << "the close command did not reach the default processing";
    // The value is compared whole: SC_CLOSE with the low bits the platform adds is not SC_CLOSE.
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE | 2, 0);
    // The value with the added bit passes the saver's comparison, and the default processing,
    // which ignores the low four bits, closes the window.
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SaverMessages, NonClientDeactivationIsRefused)
{
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    // A zero answer to a deactivation refuses the change; an activation must still be answered
    // with TRUE.
    EXPECT_EQ(SendMessage(wnd->m_hWnd, WM_NCACTIVATE, 0, 0), 0);
    EXPECT_EQ(SendMessage(wnd->m_hWnd, WM_NCACTIVATE, 1, 0), TRUE);
}

TEST_F(SaverMessages, CursorIsTheInvisibleOne)
{
    CSaverWnd* wnd = MakeSaver();
    ASSERT_NE(wnd, nullptr);
    // The cursor shape is chosen when the mouse moves over the window, so one move is needed.
    // Being the first, it cannot close the saver.
    Session().Script("10 move 100 100\n");
    RunLoop();
    const CursorImage* invisible = GetCursorImage(LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_INVISIBLE)));
    ASSERT_NE(invisible, nullptr);
    const auto& shown = Session().Screen().CursorShapeShown();
    ASSERT_TRUE(shown.has_value());
    // Compares addresses, not contents: the screen must show the very masks of the loaded
    // resource, not an equal copy.
    EXPECT_EQ(shown->andMask.data(), invisible->andMask.data());
    EXPECT_EQ(shown->width, 32);
    // A screen pixel is ANDed with the first mask and then XORed with the second, so all ones and
    // all zeros leave it as it was.
    for (std::uint8_t bits : shown->andMask)
        EXPECT_EQ(bits, 0xFF);
    for (std::uint8_t bits : shown->xorMask)
        EXPECT_EQ(bits, 0x00);
}

TEST_F(SaverMessages, ClosingFreesEverythingTheWindowHeld)
{
    DWORD blocks = GlobalBlockCount();
    std::size_t gdiObjects = GdiObjectCount();
    testing_support::WriteSolidBmp(Picture("se.bmp"), 20, 10, kRed);
    testing_support::WriteSolidBmp(Picture("ne.bmp"), 20, 10, kGreen);
    CSaverWnd* wnd = MakeSaver([&](CSaverWnd& w) {
        w.m_strPicture[SE] = Picture("se.bmp");
        w.m_strPicture[NE] = Picture("ne.bmp");
    });
    ASSERT_NE(wnd, nullptr);
    FirstPaint();
    // A paint loads only the picture of the current heading; turning north-east makes the next one
    // load the second file, so that two blocks are held at closing.
    wnd->m_nSpeedY = -10;
    Paint();
    ASSERT_NE(wnd->m_hDib[SE], nullptr);
    ASSERT_NE(wnd->m_hDib[NE], nullptr);
    EXPECT_EQ(GlobalBlockCount(), blocks + 2);
    HWND hwnd = wnd->m_hWnd;

    Session().Script("10 key ESCAPE\n");
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(GlobalBlockCount(), blocks) << "the pictures were freed";
    EXPECT_EQ(GdiObjectCount(), gdiObjects) << "the brush was deleted";
}
