// The headless backend: its virtual clock, the screen it composites and the
// frames it records.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/headless/headless_backend.h"
#include "tests/support/backend_events.h"
#include "tests/support/temp_dir.h"

using backend::Event;
using backend::EventKind;
using backend::kWaitForever;
using backend::headless::HeadlessBackend;
using backend::headless::HeadlessOptions;
using backend::headless::kTimeOutStatus;

namespace {

// A screen of 200 by 100 has its last pixel at (199, 99). Without a duration no time limit ends
// the run.
HeadlessOptions Options(std::optional<std::uint64_t> duration = std::nullopt)
{
    HeadlessOptions options;
    options.screen = SIZE{200, 100};
    options.durationMs = duration;
    return options;
}

// A failed ASSERT returns from this helper alone; the calling test is marked as failed but goes
// on.
void Load(HeadlessBackend& screen, const std::string& script)
{
    std::string error;
    ASSERT_TRUE(screen.LoadScript(script, "script", &error)) << error;
}

}  // namespace

TEST(HeadlessClock, JumpsToTheNextEventOrDeadline)
{
    HeadlessBackend screen(Options());
    // Each line starts with its time in milliseconds on the virtual clock; two events may share
    // one time.
    Load(screen, "40 move 10 20\n40 down left\n100 close\n");
    Event event;
    EXPECT_FALSE(screen.NextEvent(event, 0)) << "polling does not move the clock";
    EXPECT_EQ(screen.Now(), 0u);
    // The wait ends at 25, before the event at 40, so the clock moves by exactly the time asked
    // for and no event is given.
    EXPECT_FALSE(screen.NextEvent(event, 25));
    EXPECT_EQ(screen.Now(), 25u);
    ASSERT_TRUE(screen.NextEvent(event, 1000));
    // The wait could have lasted until 1025, but the clock stops at the event.
    EXPECT_EQ(screen.Now(), 40u);
    EXPECT_EQ(event.kind, EventKind::MouseMove);
    // The button is also due at 40, which is now, so a poll without waiting already delivers it.
    ASSERT_TRUE(screen.NextEvent(event, 0));
    EXPECT_EQ(
        event,
        (Event{.kind = EventKind::MouseButton, .pt = {10, 20}, .button = backend::MouseButton::Left, .bDown = true}))
        << "a button is pressed where the cursor is";
    ASSERT_TRUE(screen.NextEvent(event, kWaitForever));
    EXPECT_EQ(event, (Event{.kind = EventKind::Close}));
    EXPECT_EQ(screen.Now(), 100u);
}

TEST(HeadlessClock, MovesStopAtTheScreenEdge)
{
    HeadlessBackend screen(Options());
    Load(screen, "0 move 500 -3\n");
    Event event;
    ASSERT_TRUE(screen.NextEvent(event, 0));
    // The screen is 200 wide, so 500 becomes 199, and -3 becomes 0. The cursor keeps the limited
    // position, not the one in the script.
    EXPECT_EQ(event.pt.x, 199);
    EXPECT_EQ(event.pt.y, 0);
    EXPECT_EQ(screen.CursorPos().x, 199);
}

TEST(HeadlessScaled, ScreenInputAndFramesAtTwo)
{
    HeadlessOptions options = Options();
    options.scale = 2;
    options.bKeepFrames = true;
    HeadlessBackend screen(options);
    EXPECT_EQ(screen.Scale(), 2);
    EXPECT_EQ(screen.ScreenSize().cx, 100);
    EXPECT_EQ(screen.ScreenSize().cy, 50);
    EXPECT_EQ(screen.CursorPos().x, 50) << "in the middle of USER's screen";
    // The script points at device pixels, as a user does.
    Load(screen, "0 move 21 11\n10 move 199 99\n20 move 500 500\n");
    Event event;
    ASSERT_TRUE(screen.NextEvent(event, 0));
    EXPECT_EQ(event.pt.x, 10);
    EXPECT_EQ(event.pt.y, 5);
    ASSERT_TRUE(screen.NextEvent(event, 100));
    EXPECT_EQ(event.pt.x, 99);
    EXPECT_EQ(event.pt.y, 49);
    ASSERT_TRUE(screen.NextEvent(event, 100));
    EXPECT_EQ(event.pt.x, 99) << "kept on USER's screen";

    // A 3x2 window of distinct pixels at (1, 1) of USER's screen.
    std::vector<std::uint32_t> pixels = {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606};
    backend::TopLevelDesc desc;
    desc.rcWindow = desc.rcClient = RECT{1, 1, 4, 3};
    desc.bVisible = true;
    desc.pixels = backend::PixelBuffer{pixels.data(), 3, 2};
    const backend::TopLevelId id = screen.CreateTopLevel(desc);
    const RECT all{0, 0, 3, 2};
    screen.Present(id, std::span<const RECT>(&all, 1));
    ASSERT_EQ(screen.Frames().size(), 1u);
    const backend::headless::ScreenImage& frame = screen.Frames()[0];
    ASSERT_EQ(frame.width, 200);
    ASSERT_EQ(frame.height, 100);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const int ux = x / 2 - 1, uy = y / 2 - 1;
            const bool inside = ux >= 0 && ux < 3 && uy >= 0 && uy < 2;
            ASSERT_EQ(frame.At(x, y), inside ? pixels[static_cast<std::size_t>(uy) * 3 + ux] : 0u)
                << "at (" << x << ", " << y << ")";
        }
}

TEST(HeadlessScaled, AnOddDeviceSizeShowsBlackPastTheLastWholePixel)
{
    HeadlessOptions options = Options();
    options.screen = SIZE{7, 5};
    options.scale = 2;
    HeadlessBackend screen(options);
    EXPECT_EQ(screen.ScreenSize().cx, 3);
    EXPECT_EQ(screen.ScreenSize().cy, 2);
    std::vector<std::uint32_t> white(6, 0xFFFFFF);
    backend::TopLevelDesc desc;
    desc.rcWindow = desc.rcClient = RECT{0, 0, 3, 2};
    desc.bVisible = true;
    desc.pixels = backend::PixelBuffer{white.data(), 3, 2};
    screen.CreateTopLevel(desc);
    const backend::headless::ScreenImage image = screen.Composite();
    ASSERT_EQ(image.width, 7);
    ASSERT_EQ(image.height, 5);
    EXPECT_EQ(image.At(5, 3), 0xFFFFFFu);
    EXPECT_EQ(image.At(6, 3), 0u);
    EXPECT_EQ(image.At(5, 4), 0u);
}

TEST(HeadlessClock, DurationEndsTheProgramForGood)
{
    HeadlessBackend screen(Options(300));
    Load(screen, "300 key A\n301 key B\n");
    Event event;
    EXPECT_FALSE(screen.NextEvent(event, 299));
    EXPECT_EQ(screen.Now(), 299u);
    ASSERT_TRUE(screen.NextEvent(event, kWaitForever));
    EXPECT_EQ(event, (Event{.kind = EventKind::Key, .bDown = true, .vk = 'A'}))
        << "an event at the very end is still delivered";
    // One key line gives two events, the press and then the release, both at 300. The release is
    // still delivered though the time is up.
    ASSERT_TRUE(screen.NextEvent(event, 0));
    EXPECT_FALSE(event.bDown);
    ASSERT_TRUE(screen.NextEvent(event, kWaitForever));
    EXPECT_EQ(event, (Event{.kind = EventKind::End, .exitCode = kTimeOutStatus}));
    // The clock stays at the end of the duration, so the key at 301 never becomes due.
    EXPECT_EQ(screen.Now(), 300u);
    ASSERT_TRUE(screen.NextEvent(event, 0));
    EXPECT_EQ(event, (Event{.kind = EventKind::End, .exitCode = kTimeOutStatus})) << "and every time after";
}

TEST(HeadlessClock, NothingLeftToWaitForEnds)
{
    HeadlessBackend screen(Options());
    Event event;
    // With no script and no duration an endless wait could never return, so the backend reports
    // the end instead.
    ASSERT_TRUE(screen.NextEvent(event, kWaitForever));
    EXPECT_EQ(event, (Event{.kind = EventKind::End, .exitCode = kTimeOutStatus}));
}

TEST(HeadlessScreen, CompositesTopMostAboveAndFramesAroundCaptions)
{
    HeadlessBackend screen(Options());
    // One 0xRRGGBB value for each client pixel: 20 by 10 and 30 by 20, matching the client
    // rectangles below.
    std::vector<std::uint32_t> red(20 * 10, 0xFF0000), blue(30 * 20, 0x0000FF);
    backend::TopLevelDesc top;
    top.rcWindow = top.rcClient = RECT{0, 0, 20, 10};
    top.bTopmost = top.bVisible = true;
    top.pixels = backend::PixelBuffer{red.data(), 20, 10};
    backend::TopLevelDesc framed;
    // The client area lies 5 pixels in from the left, right and bottom, and 10 from the top, where
    // the caption needs room. The pixels cover the client area alone; the backend draws the rest.
    framed.rcWindow = RECT{25, 5, 65, 40};
    framed.rcClient = RECT{30, 15, 60, 35};
    framed.bVisible = framed.bCaption = true;
    framed.pixels = backend::PixelBuffer{blue.data(), 30, 20};
    backend::TopLevelDesc hidden = framed;
    hidden.bVisible = false;
    hidden.rcWindow = hidden.rcClient = RECT{100, 50, 130, 70};

    ASSERT_NE(screen.CreateTopLevel(top), 0u);
    ASSERT_NE(screen.CreateTopLevel(framed), 0u);  // newer, but not top-most
    backend::TopLevelId gone = screen.CreateTopLevel(hidden);
    backend::headless::ScreenImage image = screen.Composite();
    EXPECT_EQ(image.At(12, 8), 0xFF0000u) << "the top-most window stays on top";
    EXPECT_EQ(image.At(45, 20), 0x0000FFu);
    EXPECT_EQ(image.At(30, 15), 0x0000FFu);
    // Right and bottom edges are exclusive, so for a client area ending at (60, 35) this is the
    // last pixel inside.
    EXPECT_EQ(image.At(59, 34), 0x0000FFu);
    EXPECT_EQ(image.At(25, 5), 0x000000u) << "frame edge";
    EXPECT_EQ(image.At(27, 20), 0xC0C0C0u) << "frame";
    // The caption lies between the frame's top at 5 and the client's top at 15: row 12 is in the
    // bar, row 8 still in the frame.
    EXPECT_EQ(image.At(45, 12), 0x000080u) << "caption bar";
    EXPECT_EQ(image.At(45, 8), 0xC0C0C0u) << "frame above the caption";
    EXPECT_EQ(image.At(110, 60), 0x000000u) << "a hidden window is not shown";
    EXPECT_EQ(image.At(199, 99), 0x000000u);
    screen.DestroyTopLevel(gone);
    // Three were created and one destroyed. The hidden window counted as well until then.
    EXPECT_EQ(screen.TopLevelCount(), 2u);
}

TEST(HeadlessScreen, RecordsOneFramePerPresent)
{
    testing_support::TempDir dir;
    HeadlessOptions options = Options();
    // Neither folder exists yet; PrepareRecording has to create both levels before the first
    // frame.
    options.recordDir = dir / "frames/nested";
    HeadlessBackend screen(options);
    std::string error;
    ASSERT_TRUE(screen.PrepareRecording(&error)) << error;
    std::vector<std::uint32_t> pixels(200 * 100, 0x123456);
    backend::TopLevelDesc desc;
    desc.rcWindow = desc.rcClient = RECT{0, 0, 200, 100};
    desc.bVisible = true;
    desc.pixels = backend::PixelBuffer{pixels.data(), 200, 100};
    backend::TopLevelId id = screen.CreateTopLevel(desc);
    screen.Present(id, {});
    // Nothing has changed since the first call, yet it must give a second frame: frames follow the
    // calls, not the contents.
    screen.Present(id, {});
    EXPECT_EQ(screen.FrameCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(options.recordDir + "/frame-00000.png"));
    EXPECT_TRUE(std::filesystem::exists(options.recordDir + "/frame-00001.png"));
    EXPECT_FALSE(std::filesystem::exists(options.recordDir + "/frame-00002.png"));
    std::string png = testing_support::ReadFile(options.recordDir + "/frame-00000.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are these
    // letters.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(HeadlessScreen, AFrameThatCannotBeWrittenEndsTheProgram)
{
    testing_support::TempDir dir;
    HeadlessOptions options = Options();
    options.recordDir = dir / "frames";
    HeadlessBackend screen(options);
    std::string error;
    ASSERT_TRUE(screen.PrepareRecording(&error));
    // The folder is replaced by a file after the preparation succeeded, so the failure can only
    // come up when the frame is written.
    std::filesystem::remove_all(options.recordDir);
    testing_support::WriteFile(options.recordDir, std::string("a file where the folder was"));
    std::vector<std::uint32_t> pixels(200 * 100, 0);
    backend::TopLevelDesc desc;
    desc.rcWindow = desc.rcClient = RECT{0, 0, 200, 100};
    desc.pixels = backend::PixelBuffer{pixels.data(), 200, 100};
    screen.Present(screen.CreateTopLevel(desc), {});
    Event event;
    // The failed write is reported through the event queue, and at once: even a poll without
    // waiting gets the end, with status 1 instead of kTimeOutStatus.
    ASSERT_TRUE(screen.NextEvent(event, 0));
    EXPECT_EQ(event.kind, EventKind::End);
    EXPECT_EQ(event.exitCode, 1);
}
