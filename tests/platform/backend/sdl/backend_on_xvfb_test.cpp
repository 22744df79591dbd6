// The desktop backend on a virtual X display: its windows, what it shows,
// and the input the display gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/virtual_keys.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x11/xvfb_session.h"
#include "tests/support/x11/xvfb_test.h"

namespace {

using backend::Event;
using backend::EventKind;
using backend::TopLevelDesc;
using backend::TopLevelId;
using xtest::Clock;
using xtest::XvfbSession;
using xtest::XWindow;

// Runs the SDL backend against a virtual X server and checks it from both sides. The fixture
// starts the server, points the environment at it and opens the backend. Tests then hand over
// pixels through CreateTopLevel and Present and look at the result through m_x, or cause input
// with xdotool and X requests and read it back as events. The display answers in its own time, so
// expected results are polled for up to kPatience, while the absence of an event is shown by
// listening for a fixed time. Many tests first drain the events that opening a window causes, so
// that these are not counted later.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr auto kPatience = std::chrono::seconds(5);

struct Canvas {
    Canvas(int w, int h, std::uint32_t color) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, color) {}

    // Right and bottom are exclusive, so Fill(10, 5, 11, 6) colours one pixel. Nothing is clipped:
    // the rectangle must lie inside the canvas.
    void Fill(int left, int top, int right, int bottom, std::uint32_t color)
    {
        for (int y = top; y < bottom; ++y)
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + left, right - left, color);
    }
    // The buffer points into this canvas and owns nothing, so the canvas must outlive its use. A
    // later Fill changes the pixels behind the same buffer, which is how a test alters a picture
    // before presenting it again.
    backend::PixelBuffer Buffer() const { return backend::PixelBuffer{pixels.data(), width, height}; }

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

// Window and client rectangle are the same and bCaption is not set, which together with the
// display's size makes this the full-screen case.
TopLevelDesc FullScreen(const Canvas& canvas)
{
    TopLevelDesc desc;
    desc.rcWindow = desc.rcClient = RECT{0, 0, kWidth, kHeight};
    desc.bTopmost = true;
    desc.bVisible = true;
    desc.pixels = canvas.Buffer();
    return desc;
}

// A captioned window whose client area is the canvas, at (left, top).
TopLevelDesc Dialog(const Canvas& canvas, int left, int top, const std::string& title)
{
    TopLevelDesc desc;
    // The casts are needed because braces refuse to narrow an int to the 16-bit fields; positions
    // must therefore stay within 16 bits.
    desc.rcClient =
        RECT{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
             static_cast<std::int16_t>(left + canvas.width), static_cast<std::int16_t>(top + canvas.height)};
    // The frame adds 3 pixels at the left, right and bottom and 22 at the top. A 314 by 225 canvas
    // at (203, 172) has the client area (203, 172) to (517, 397) and the window (200, 150) to
    // (520, 400).
    desc.rcWindow =
        RECT{static_cast<std::int16_t>(left - 3), static_cast<std::int16_t>(top - 22),
             static_cast<std::int16_t>(left + canvas.width + 3), static_cast<std::int16_t>(top + canvas.height + 3)};
    desc.bCaption = true;
    desc.bVisible = true;
    desc.title = title;
    desc.pixels = canvas.Buffer();
    return desc;
}

class BackendOnXvfbTest : public xtest::XvfbTest {
protected:
    BackendOnXvfbTest() : XvfbTest(kWidth, kHeight, {{"xdotool", "xdotool"}}) {}

    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_displayEnv.emplace("DISPLAY", m_x->DisplayName());
        m_driverEnv.emplace("SDL_VIDEODRIVER", "x11");
        std::string error;
        m_backend = backend::sdl::OpenSdlBackend(&error);
        ASSERT_TRUE(m_backend) << error;
    }

    // The backend goes first, while the display and the environment it was opened with are still
    // there. After a skipped set-up the pointer is empty and the reset does nothing.
    void TearDown() override { m_backend.reset(); }

    // Every event that arrives within the time.
    std::vector<Event> Collect(std::chrono::milliseconds within)
    {
        std::vector<Event> events;
        Clock::time_point deadline = Clock::now() + within;
        for (Clock::time_point now; (now = Clock::now()) < deadline;) {
            // The cast rounds down, so with 0.4 ms left it gives 0; adding 1 keeps the wait from
            // becoming a zero timeout that would spin until the deadline.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            Event event;
            if (m_backend->NextEvent(event, static_cast<std::uint64_t>(left) + 1)) events.push_back(event);
        }
        return events;
    }

    // Events until one that `wanted` accepts (included) or until the patience runs out.
    std::vector<Event> CollectUntil(const std::function<bool(const Event&)>& wanted)
    {
        std::vector<Event> events;
        Clock::time_point deadline = Clock::now() + kPatience;
        // Waiting in slices of 50 ms lets the deadline be checked even when no event comes.
        // Running out of time is not reported: the caller gets what had arrived and must check
        // that the wanted event is there.
        while (Clock::now() < deadline) {
            Event event;
            if (!m_backend->NextEvent(event, 50)) continue;
            events.push_back(event);
            if (wanted(event)) break;
        }
        return events;
    }

    // The one mapped window, once the display shows it.
    XWindow OnlyWindow()
    {
        std::vector<XWindow> windows;
        // The condition stores the list it tested, so the window returned comes from the same look
        // that found exactly one. If the wait fails with none or several, the result is 0.
        xtest::WaitUntil([&] { return (windows = m_x->MappedWindows()).size() == 1; }, kPatience);
        return windows.size() == 1 ? windows[0] : 0;
    }

    // The first mapped window containing the point wins, whatever the stacking, so callers pick
    // points where their windows do not overlap. 0 means no window is there.
    XWindow WindowAt(int x, int y)
    {
        for (XWindow window : m_x->MappedWindows()) {
            xtest::Geometry g = m_x->GeometryOf(window);
            if (x >= g.x && x < g.x + g.width && y >= g.y && y < g.y + g.height) return window;
        }
        return 0;
    }

    // Takes a new screenshot on each try, since a presented picture reaches the screen some time
    // after Present returns. It proves that a colour appears, not that one stays away.
    bool ScreenShows(int x, int y, std::uint32_t color)
    {
        return xtest::WaitUntil([&] { return m_x->Grab().At(x, y) == color; }, kPatience);
    }

    std::optional<testing_support::ScopedEnv> m_displayEnv;
    std::optional<testing_support::ScopedEnv> m_driverEnv;
    std::unique_ptr<backend::Backend> m_backend;
};

bool IsKind(const Event& event, EventKind kind)
{
    return event.kind == kind;
}

std::size_t CountKind(const std::vector<Event>& events, EventKind kind)
{
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

TEST_F(BackendOnXvfbTest, TheScreenSizeIsTheDisplays)
{
    SIZE screen = m_backend->ScreenSize();
    EXPECT_EQ(screen.cx, kWidth);
    EXPECT_EQ(screen.cy, kHeight);
}

TEST_F(BackendOnXvfbTest, ACaptionlessWindowOverTheScreenIsFullScreenAndOnTop)
{
    Canvas canvas(kWidth, kHeight, 0x000000);
    canvas.Fill(100, 100, 150, 150, 0xFFFFFF);
    TopLevelId id = m_backend->CreateTopLevel(FullScreen(canvas));
    ASSERT_NE(id, 0u);
    RECT all{0, 0, kWidth, kHeight};
    m_backend->Present(id, {&all, 1});

    XWindow window = OnlyWindow();
    ASSERT_NE(window, 0u);
    xtest::Geometry g = m_x->GeometryOf(window);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, kWidth);
    EXPECT_EQ(g.height, kHeight);
    std::vector<std::string> state = m_x->NetWmState(window);
    // Full-screen is the window manager's to grant, and none runs here; the
    // size above is what the window asked for.
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
    // The white square is awaited first because a black background proves little by itself: the
    // screen could be black before anything was drawn.
    EXPECT_TRUE(ScreenShows(120, 120, 0xFFFFFF));
    EXPECT_EQ(m_x->Grab().At(10, 10), 0x000000u);
}

TEST_F(BackendOnXvfbTest, OnlyTheDamagedRectanglesReachTheScreen)
{
    Canvas canvas(kWidth, kHeight, 0x000000);
    canvas.Fill(100, 100, 150, 150, 0xFFFFFF);
    TopLevelId id = m_backend->CreateTopLevel(FullScreen(canvas));
    ASSERT_NE(id, 0u);
    RECT all{0, 0, kWidth, kHeight};
    m_backend->Present(id, {&all, 1});
    ASSERT_TRUE(ScreenShows(120, 120, 0xFFFFFF));
    Collect(std::chrono::milliseconds(200));  // the window's own events, exposure among them

    // The picture moves, but only its new place is presented: the old one
    // stays on the screen, which shows nothing else was copied.
    canvas.Fill(100, 100, 150, 150, 0x000000);
    canvas.Fill(300, 300, 350, 350, 0xFF0000);
    RECT moved{300, 300, 350, 350};
    // The canvas is now black at the old place and red at the new one, but only the new one is
    // named as damaged.
    m_backend->Present(id, {&moved, 1});

    EXPECT_TRUE(ScreenShows(320, 320, 0xFF0000));
    // One screenshot is enough here, as the red square is known to have arrived. White at (120,
    // 120) is what the first Present left, and (349, 349) is the last pixel inside the exclusive
    // edge at 350.
    xtest::Screenshot shot = m_x->Grab();
    EXPECT_EQ(shot.At(120, 120), 0xFFFFFFu);
    EXPECT_EQ(shot.At(349, 349), 0xFF0000u);
    EXPECT_EQ(shot.At(350, 350), 0x000000u);
}

TEST_F(BackendOnXvfbTest, ADialogIsAWindowOfItsClientSizeTitledWithItsCaption)
{
    Canvas canvas(314, 225, 0xC0C0C0);
    // A single blue pixel at (10, 5) of the canvas must appear at (203 + 10, 172 + 5) = (213,
    // 177), and its left neighbour must stay grey. An offset of even one pixel, such as one from
    // the frame, would show.
    canvas.Fill(10, 5, 11, 6, 0x0000FF);
    TopLevelId id = m_backend->CreateTopLevel(Dialog(canvas, 203, 172, "Über Quirlo"));
    ASSERT_NE(id, 0u);
    RECT all{0, 0, 314, 225};
    m_backend->Present(id, {&all, 1});

    XWindow window = OnlyWindow();
    ASSERT_NE(window, 0u);
    xtest::Geometry g = m_x->GeometryOf(window);
    // No window manager runs here, so nothing moves it from where it was put.
    EXPECT_EQ(g.x, 203);
    EXPECT_EQ(g.y, 172);
    EXPECT_EQ(g.width, 314);
    EXPECT_EQ(g.height, 225);
    EXPECT_EQ(m_x->Title(window), "Über Quirlo");
    std::vector<std::string> state = m_x->NetWmState(window);
    EXPECT_EQ(std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN"), state.end());
    EXPECT_TRUE(ScreenShows(213, 177, 0x0000FF));
    EXPECT_EQ(m_x->Grab().At(212, 177), 0xC0C0C0u);
}

// One xdotool key argument and what it should produce. The downs are in the order pressed, so the
// first entry is also the key released last.
struct KeyStroke {
    const char* xdotoolKey;
    std::vector<std::pair<WORD, unsigned>> downs;  // each key pressed, with the modifiers then held
    const char* text;                              // typed, or "" for none
    unsigned textModifiers = 0;                    // what the text says was held as it was typed
};

TEST_F(BackendOnXvfbTest, KeysArriveAsVirtualKeysWithTheirModifiersAndText)
{
    using backend::kModAlt;
    using backend::kModCtrl;
    using backend::kModShift;
    // Function keys have consecutive codes, so VK_F1 + 4 is F5 and VK_F1 + 3 is F4. Return,
    // Escape, Tab, BackSpace and Delete are expected as keys only, with no text, and so is a
    // letter pressed with Ctrl.
    const KeyStroke strokes[] = {
        {"a", {{'A', 0}}, "a"},
        {"shift+a", {{VK_SHIFT, kModShift}, {'A', kModShift}}, "A", kModShift},
        {"7", {{'7', 0}}, "7"},
        {"F5", {{VK_F1 + 4, 0}}, ""},
        {"Return", {{VK_RETURN, 0}}, ""},
        {"Escape", {{VK_ESCAPE, 0}}, ""},
        {"shift+Tab", {{VK_SHIFT, kModShift}, {VK_TAB, kModShift}}, ""},
        {"space", {{VK_SPACE, 0}}, " "},
        {"BackSpace", {{VK_BACK, 0}}, ""},
        {"Delete", {{VK_DELETE, 0}}, ""},
        {"Home", {{VK_HOME, 0}}, ""},
        {"End", {{VK_END, 0}}, ""},
        {"Left", {{VK_LEFT, 0}}, ""},
        {"Down", {{VK_DOWN, 0}}, ""},
        {"ctrl+x", {{VK_CONTROL, kModCtrl}, {'X', kModCtrl}}, ""},
        {"alt+F4", {{VK_MENU, kModAlt}, {VK_F1 + 3, kModAlt}}, ""},
        // A letter typed with Alt says so: a mnemonic's key, no field's text.
        {"alt+g", {{VK_MENU, kModAlt}, {'G', kModAlt}}, "g", kModAlt},
    };
    Canvas canvas(kWidth, kHeight, 0);
    ASSERT_NE(m_backend->CreateTopLevel(FullScreen(canvas)), 0u);
    ASSERT_NE(OnlyWindow(), 0u);
    Collect(std::chrono::milliseconds(200));

    for (const KeyStroke& stroke : strokes) {
        SCOPED_TRACE(stroke.xdotoolKey);
        ASSERT_TRUE(m_x->Xdotool({"key", stroke.xdotoolKey}));
        // Every key pressed is released again, the first pressed last.
        WORD last = stroke.downs.front().first;
        // The release of the first key ends the stroke. For "shift+a" that is Shift's release, so
        // the letter's events and its text are already in the list and nothing is left over for
        // the next stroke.
        std::vector<Event> events =
            CollectUntil([&](const Event& e) { return e.kind == EventKind::Key && !e.bDown && e.vk == last; });
        std::vector<std::pair<WORD, unsigned>> downs;
        std::string text;
        for (const Event& e : events) {
            // A modifier's own press already counts it as held, which is why the table gives
            // VK_SHIFT together with kModShift.
            if (e.kind == EventKind::Key && e.bDown) downs.emplace_back(e.vk, e.modifiers);
            if (e.kind != EventKind::Text) continue;
            text += e.text;
            EXPECT_EQ(e.modifiers, stroke.textModifiers) << e.text;
        }
        EXPECT_EQ(downs, stroke.downs);
        EXPECT_EQ(text, stroke.text);
        // Must come before back() below, which has no meaning on an empty list.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().modifiers, 0u) << "the last release leaves nothing held";
    }
}

TEST_F(BackendOnXvfbTest, MotionAndButtonsArriveInScreenPixels)
{
    Canvas canvas(300, 200, 0xC0C0C0);
    // The client area starts at (100, 80), so the pointer at (250, 130) is at (150, 50) inside the
    // window. Window coordinates reported by mistake would differ from the screen position
    // expected below.
    ASSERT_NE(m_backend->CreateTopLevel(Dialog(canvas, 100, 80, "Maus")), 0u);
    ASSERT_NE(OnlyWindow(), 0u);
    Collect(std::chrono::milliseconds(200));

    ASSERT_TRUE(m_x->Xdotool({"mousemove", "250", "130"}));
    std::vector<Event> moves = CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseMove); });
    ASSERT_FALSE(moves.empty());
    // The wait may also have ended by running out of time, so the last event's kind is checked
    // before its position is relied on.
    EXPECT_EQ(moves.back().kind, EventKind::MouseMove);
    EXPECT_EQ(moves.back().pt.x, 250);
    EXPECT_EQ(moves.back().pt.y, 130);
    EXPECT_EQ(m_backend->CursorPos().x, 250);
    EXPECT_EQ(m_backend->CursorPos().y, 130);

    // Button 3 is the right button in X.
    ASSERT_TRUE(m_x->Xdotool({"click", "3"}));
    std::vector<Event> clicks =
        CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseButton) && !e.bDown; });
    // Other kinds of event may arrive between press and release; keeping only the button events
    // makes the count of two exact.
    std::vector<Event> buttons;
    std::copy_if(clicks.begin(), clicks.end(), std::back_inserter(buttons),
                 [](const Event& e) { return IsKind(e, EventKind::MouseButton); });
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0].bDown);
    EXPECT_FALSE(buttons[1].bDown);
    for (const Event& e : buttons) {
        EXPECT_EQ(e.button, backend::MouseButton::Right);
        EXPECT_EQ(e.pt.x, 250);
        EXPECT_EQ(e.pt.y, 130);
    }

    // Leaving the window is no move to its edge (where SDL puts the pointer
    // it loses); outside our windows nothing moves at all, but the cursor's
    // place is still known.
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "900", "700"}));
    // The point lies outside the window, which ends at (400, 280). Collect listens for its full
    // 400 ms, so a late move would be counted as well.
    EXPECT_EQ(CountKind(Collect(std::chrono::milliseconds(400)), EventKind::MouseMove), 0u);
    EXPECT_EQ(m_backend->CursorPos().x, 900);
    EXPECT_EQ(m_backend->CursorPos().y, 700);
}

TEST_F(BackendOnXvfbTest, MovingTheCursorOurselvesIsNoMouseMove)
{
    Canvas canvas(kWidth, kHeight, 0);
    ASSERT_NE(m_backend->CreateTopLevel(FullScreen(canvas)), 0u);
    ASSERT_NE(OnlyWindow(), 0u);
    Collect(std::chrono::milliseconds(200));

    m_backend->SetCursorPos(POINT{401, 299});
    // The backend must report the new place at once, while the server's pointer is polled because
    // it may follow a little later.
    EXPECT_EQ(m_backend->CursorPos().x, 401);
    EXPECT_EQ(m_backend->CursorPos().y, 299);
    EXPECT_TRUE(xtest::WaitUntil([&] { return m_x->PointerPosition() == std::pair{401, 299}; }, kPatience));
    std::vector<Event> after = Collect(std::chrono::milliseconds(400));
    EXPECT_EQ(CountKind(after, EventKind::MouseMove), 0u);
    EXPECT_EQ(m_backend->CursorPos().x, 401);

    // The user's next move is one.
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "405", "299"}));
    // This shows that the silence above came from the program's own move and that later moves by
    // the user are not swallowed with it.
    std::vector<Event> moves = CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseMove); });
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().kind, EventKind::MouseMove);
    EXPECT_EQ(moves.back().pt.x, 405);
}

TEST_F(BackendOnXvfbTest, TheCursorStaysWhereWeMovedItWhenTheFullScreenWindowGoes)
{
    // The saver moves the cursor on a click and closes at once; SDL, taking
    // its full-screen window down, must not put the cursor back.
    Canvas canvas(kWidth, kHeight, 0);
    TopLevelId id = m_backend->CreateTopLevel(FullScreen(canvas));
    ASSERT_NE(id, 0u);
    ASSERT_NE(OnlyWindow(), 0u);
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "300", "300"}));
    // Waits until the backend has seen the pointer at (300, 300), so there is an earlier place it
    // could wrongly return to.
    CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseMove); });

    m_backend->SetCursorPos(POINT{301, 299});
    m_backend->DestroyTopLevel(id);
    // Closed here and not left to TearDown, so that anything closing does to the pointer has
    // happened before it is read.
    m_backend.reset();

    EXPECT_EQ(m_x->PointerPosition(), std::pair(301, 299));
}

// The invisible cursor of the saver, and a plain black square one.
struct TestCursors {
    // One bit a pixel: 32 * 32 / 8 = 128 bytes for each mask.
    std::vector<std::uint8_t> ones = std::vector<std::uint8_t>(128, 0xFF);
    std::vector<std::uint8_t> zeros = std::vector<std::uint8_t>(128, 0x00);

    // By the Windows mask rules, a set AND bit with a clear XOR bit leaves the screen as it is, so
    // all ones and zeros draw nothing. Both bits clear give black.
    backend::CursorShape Invisible() const { return backend::CursorShape{32, 32, 0, 0, ones, zeros}; }
    backend::CursorShape Black() const { return backend::CursorShape{32, 32, 0, 0, zeros, zeros}; }
};

TEST_F(BackendOnXvfbTest, TheCursorHidesForABlankShapeNoShapeOrWhenHidden)
{
    Canvas canvas(kWidth, kHeight, 0);
    ASSERT_NE(m_backend->CreateTopLevel(FullScreen(canvas)), 0u);
    ASSERT_NE(OnlyWindow(), 0u);
    // The pointer is put over the window first, because a window's cursor shows only while the
    // pointer is inside it.
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "500", "400"}));
    Collect(std::chrono::milliseconds(200));
    TestCursors cursors;
    auto shows = [&](bool visible) {
        return xtest::WaitUntil([&] { return m_x->CursorVisible() == visible; }, kPatience);
    };

    // A visible shape comes before each blank or hidden state, so every check waits for a real
    // change and cannot pass on what was there before.
    backend::CursorShape black = cursors.Black();
    m_backend->SetCursorShape(&black);
    EXPECT_TRUE(shows(true));
    backend::CursorShape invisible = cursors.Invisible();
    m_backend->SetCursorShape(&invisible);
    EXPECT_TRUE(shows(false));

    m_backend->SetCursorShape(&black);
    EXPECT_TRUE(shows(true));
    m_backend->ShowCursor(false);
    EXPECT_TRUE(shows(false));
    // Showing the cursor again brings back the black shape without setting it anew, so hiding must
    // not lose the shape.
    m_backend->ShowCursor(true);
    EXPECT_TRUE(shows(true));
    m_backend->SetCursorShape(nullptr);
    EXPECT_TRUE(shows(false));
}

TEST_F(BackendOnXvfbTest, FocusMovingBetweenOurWindowsIsNoDeactivation)
{
    Canvas first(200, 150, 0xC0C0C0), second(200, 150, 0xC0C0C0);
    ASSERT_NE(m_backend->CreateTopLevel(Dialog(first, 50, 50, "Eins")), 0u);
    ASSERT_NE(m_backend->CreateTopLevel(Dialog(second, 400, 50, "Zwei")), 0u);
    ASSERT_TRUE(xtest::WaitUntil([&] { return m_x->MappedWindows().size() == 2; }, kPatience));
    XWindow one = WindowAt(60, 60), two = WindowAt(410, 60);
    ASSERT_TRUE(one && two);
    XWindow other = m_x->MakeForeignWindow(800, 600);
    m_x->Focus(other);
    Collect(std::chrono::milliseconds(600));

    m_x->Focus(one);
    std::vector<Event> gained = CollectUntil([](const Event& e) { return IsKind(e, EventKind::Activate); });
    ASSERT_FALSE(gained.empty());
    EXPECT_EQ(gained.back().kind, EventKind::Activate);

    m_x->Focus(two);
    std::vector<Event> moved = Collect(std::chrono::milliseconds(3 * backend::ProgramFocus::kGraceMs));
    EXPECT_EQ(CountKind(moved, EventKind::Deactivate), 0u);
    EXPECT_EQ(CountKind(moved, EventKind::Activate), 0u);

    m_x->Focus(other);
    std::vector<Event> lost = CollectUntil([](const Event& e) { return IsKind(e, EventKind::Deactivate); });
    ASSERT_FALSE(lost.empty());
    EXPECT_EQ(lost.back().kind, EventKind::Deactivate);
}

TEST_F(BackendOnXvfbTest, WhileANewerWindowIsOpenTheOlderGetsNoInput)
{
    Canvas owner(300, 200, 0xC0C0C0), modal(200, 120, 0xC0C0C0);
    TopLevelId ownerId = m_backend->CreateTopLevel(Dialog(owner, 50, 50, "Einstellungen"));
    // Created second, so this is the newer window. The two do not overlap, (50, 50) to (350, 250)
    // and (500, 300) to (700, 420), so the older one is refused input because of its age and not
    // because it is covered.
    TopLevelId modalId = m_backend->CreateTopLevel(Dialog(modal, 500, 300, "Info"));
    ASSERT_TRUE(ownerId && modalId);
    ASSERT_TRUE(xtest::WaitUntil([&] { return m_x->MappedWindows().size() == 2; }, kPatience));
    XWindow ownerWindow = WindowAt(60, 60), modalWindow = WindowAt(510, 310);
    ASSERT_TRUE(ownerWindow && modalWindow);
    Collect(std::chrono::milliseconds(200));

    ASSERT_TRUE(m_x->Xdotool({"mousemove", "100", "100", "click", "1"}));
    // A close request reaches the window without the pointer, so it is tried apart from the click.
    m_x->RequestClose(ownerWindow);
    std::vector<Event> refused = Collect(std::chrono::milliseconds(500));
    EXPECT_EQ(CountKind(refused, EventKind::MouseButton), 0u);
    EXPECT_EQ(CountKind(refused, EventKind::MouseMove), 0u);
    EXPECT_EQ(CountKind(refused, EventKind::Close), 0u);

    ASSERT_TRUE(m_x->Xdotool({"mousemove", "550", "350", "click", "1"}));
    std::vector<Event> taken =
        CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseButton) && !e.bDown; });
    // Exactly a press and a release: a click on the older window that had been held back and
    // delivered late would raise the count.
    EXPECT_EQ(CountKind(taken, EventKind::MouseButton), 2u);
    m_x->RequestClose(modalWindow);
    std::vector<Event> closing = CollectUntil([](const Event& e) { return IsKind(e, EventKind::Close); });
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.back().kind, EventKind::Close);
    // The event must name the window that was asked to close, since two are open.
    EXPECT_EQ(closing.back().target, modalId);

    // Once the newer one is gone the older takes input again.
    m_backend->DestroyTopLevel(modalId);
    ASSERT_TRUE(m_x->Xdotool({"mousemove", "120", "110", "click", "1"}));
    std::vector<Event> again =
        CollectUntil([](const Event& e) { return IsKind(e, EventKind::MouseButton) && !e.bDown; });
    EXPECT_EQ(CountKind(again, EventKind::MouseButton), 2u);
}

TEST_F(BackendOnXvfbTest, WaitingForNothingTakesTheWholeTimeout)
{
    Canvas canvas(kWidth, kHeight, 0);
    ASSERT_NE(m_backend->CreateTopLevel(FullScreen(canvas)), 0u);
    // Drains the events of the new window, since any one of them would end the wait below early.
    Collect(std::chrono::milliseconds(300));
    std::uint64_t before = m_backend->Now();
    Event event;
    EXPECT_FALSE(m_backend->NextEvent(event, 150));
    // Measured with the backend's own clock and only from below, so a slow machine cannot fail the
    // test.
    EXPECT_GE(m_backend->Now() - before, 150u);
}

}  // namespace
