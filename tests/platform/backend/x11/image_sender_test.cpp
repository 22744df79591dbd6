// Pixels put on a real X server and read back: straight from the buffer at
// depth 24, converted in bands at depth 16, clipped to the source either way,
// magnified by the scale.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would rename its parts.
#include <X11/Xutil.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

#include "platform/backend/x11/image_sender.h"
#include "tests/support/skips.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

using backend::x11::AttachToServer;
using backend::x11::ImageSender;
using backend::x11::LayoutOf;
using backend::x11::PixelConverter;
using backend::x11::PixelLayout;
using backend::x11::SourcePixels;

constexpr int kSourceWidth = 1000;
constexpr int kSourceHeight = 400;
constexpr std::uint32_t kUntouched = 0x5A5A5A;

std::uint32_t SourcePixel(int x, int y)
{
    return static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF) << 16 | static_cast<std::uint32_t>((x ^ y) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x + 3 * y) & 0xFF);
}

struct PutCase {
    const char* name;
    int left, top, width, height;  // in the source
    int x, y;                      // on the drawable
    int scale = 1;
};

class ImageSenderTest : public testing::TestWithParam<int> {};

// The value the server holds for a pixel the converter wrote.
unsigned long Expected(const PixelConverter& converter, std::uint32_t pixel, int bytesPerPixel)
{
    std::uint8_t bytes[4] = {};
    converter.Convert(&pixel, 1, bytes);
    unsigned long value = 0;
    for (int b = bytesPerPixel - 1; b >= 0; --b)
        value = value << 8 | bytes[b];
    return value;
}

// The test's connection to the display, its root's attributes and layout.
struct TestDisplay {
    Display* display = nullptr;
    Window root = 0;
    XWindowAttributes attributes{};
    PixelLayout layout;
};

TestDisplay OpenTestDisplay(const xtest::XvfbSession& x)
{
    TestDisplay opened;
    opened.display = XOpenDisplay(x.DisplayName().c_str());
    if (!opened.display) return opened;
    opened.root = DefaultRootWindow(opened.display);
    XGetWindowAttributes(opened.display, opened.root, &opened.attributes);
    opened.layout = LayoutOf(opened.display, opened.attributes);
    return opened;
}

std::vector<std::uint32_t> SourceBuffer()
{
    std::vector<std::uint32_t> source(static_cast<std::size_t>(kSourceWidth) * kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int col = 0; col < kSourceWidth; ++col)
            source[static_cast<std::size_t>(y) * kSourceWidth + col] = SourcePixel(col, y);
    return source;
}

}  // namespace

TEST_P(ImageSenderTest, PutsExactlyTheRectangleAsTheVisualWantsIt)
{
    const int depth = GetParam();
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(640, 480, &why, depth);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display of ", depth, " bits here: ", why);
    const TestDisplay opened = OpenTestDisplay(*x);
    ASSERT_NE(opened.display, nullptr);
    Display* display = opened.display;
    const Window root = opened.root;
    const XWindowAttributes& attributes = opened.attributes;
    const PixelLayout& layout = opened.layout;
    const PixelConverter converter(layout);
    const std::vector<std::uint32_t> source = SourceBuffer();

    const PutCase cases[] = {
        {.name = "inside", .left = 10, .top = 20, .width = 30, .height = 5, .x = 3, .y = 4},
        {.name = "taller than a band", .left = 0, .top = 0, .width = 600, .height = 400, .x = 0, .y = 0},
        {.name = "past the top-left", .left = -5, .top = -7, .width = 20, .height = 20, .x = 100, .y = 100},
        {.name = "past the bottom-right", .left = 990, .top = 395, .width = 50, .height = 50, .x = 200, .y = 300},
        {.name = "at 2", .left = 10, .top = 20, .width = 30, .height = 5, .x = 3, .y = 4, .scale = 2},
        {.name = "at 3 past the top-left",
         .left = -5,
         .top = -7,
         .width = 20,
         .height = 20,
         .x = 100,
         .y = 100,
         .scale = 3},
        {.name = "at 2 larger than the first ring",
         .left = 0,
         .top = 0,
         .width = 320,
         .height = 240,
         .x = 0,
         .y = 0,
         .scale = 2},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = 640, height = 480;
        Pixmap target = XCreatePixmap(display, root, width, height, static_cast<unsigned>(attributes.depth));
        GC gc = XCreateGC(display, target, 0, nullptr);
        const unsigned long untouched = Expected(converter, kUntouched, converter.BytesPerPixel());
        XSetForeground(display, gc, untouched);
        XFillRectangle(display, target, gc, 0, 0, width, height);
        ImageSender sender(display, attributes.visual, attributes.depth, layout, c.scale);
        sender.Put(target, gc, SourcePixels{source.data(), kSourceWidth, kSourceHeight}, c.left, c.top, c.width,
                   c.height, c.x, c.y);
        XImage* image = XGetImage(display, target, 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y) {
            for (int col = 0; col < width && wrong < 5; ++col) {
                const int sx = c.left + (col - c.x) / c.scale, sy = c.top + (y - c.y) / c.scale;
                const bool inRect =
                    col >= c.x && col < c.x + c.width * c.scale && y >= c.y && y < c.y + c.height * c.scale;
                const bool inSource = sx >= 0 && sx < kSourceWidth && sy >= 0 && sy < kSourceHeight;
                const unsigned long want = inRect && inSource
                                               ? Expected(converter, SourcePixel(sx, sy), converter.BytesPerPixel())
                                               : untouched;
                const unsigned long got = XGetPixel(image, col, y);
                if (got != want) {
                    ++wrong;
                    ADD_FAILURE() << "at (" << col << ", " << y << "): " << std::hex << got << " instead of " << want;
                }
            }
        }
        XDestroyImage(image);
        XFreeGC(display, gc);
        XFreePixmap(display, target);
    }
    XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageSenderTest, testing::Values(24, 16),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "_bits"; });

// Many rectangles one after the other fill the shared ring more than once:
// each still shows what it was given, whether or not the server's word that
// it read a part comes back in between.
TEST(ImageSenderRing, PutsPastTheRingStayRight)
{
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(640, 480, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    const TestDisplay opened = OpenTestDisplay(*x);
    ASSERT_NE(opened.display, nullptr);
    Display* display = opened.display;
    const Window root = opened.root;
    const XWindowAttributes& attributes = opened.attributes;
    const PixelLayout& layout = opened.layout;
    const std::vector<std::uint32_t> source = SourceBuffer();
    for (bool bTakeCompletions : {false, true}) {
        SCOPED_TRACE(bTakeCompletions ? "told what was read" : "never told");
        Pixmap target = XCreatePixmap(display, root, 640, 480, static_cast<unsigned>(attributes.depth));
        GC gc = XCreateGC(display, target, 0, nullptr);
        ImageSender sender(display, attributes.visual, attributes.depth, layout);
        if (sender.SegmentBytes() == 0) QUIRLO_SKIP_UNCURABLE("the display shares no memory");
        const std::size_t ring = sender.SegmentBytes();
        // 48 squares of 100 x 100, 40 kB each: almost twice the ring.
        for (int i = 0; i < 48; ++i) {
            const int left = (i * 37) % 900, top = (i * 53) % 300;
            sender.Put(target, gc, SourcePixels{source.data(), kSourceWidth, kSourceHeight}, left, top, 100, 100,
                       (i % 6) * 100, (i / 6) % 4 * 100);
            while (bTakeCompletions && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                sender.TakeCompletion(event);
            }
            if (i % 6 == 5 && (i / 6) % 4 == 3) {
                // The last 24 squares cover the pixmap: look at them.
                XImage* image = XGetImage(display, target, 0, 0, 600, 400, AllPlanes, ZPixmap);
                ASSERT_NE(image, nullptr);
                int wrong = 0;
                for (int square = i - 23; square <= i; ++square) {
                    const int sl = (square * 37) % 900, st = (square * 53) % 300;
                    const int dx = (square % 6) * 100, dy = (square / 6) % 4 * 100;
                    for (int y = 0; y < 100 && wrong < 3; y += 7)
                        for (int col = 0; col < 100 && wrong < 3; col += 7)
                            if (XGetPixel(image, dx + col, dy + y) != (SourcePixel(sl + col, st + y) & 0xFFFFFF)) {
                                ++wrong;
                                ADD_FAILURE() << "square " << square << " at (" << col << ", " << y << ")";
                            }
                }
                XDestroyImage(image);
            }
        }
        EXPECT_EQ(sender.SegmentBytes(), ring) << "small rectangles need no larger ring";
        // A rectangle larger than half the ring goes through in bands the
        // first times; when it keeps coming it gets a ring of its own size
        // twice over, and still shows what it was given.
        for (int time = 0; time < 3; ++time)
            sender.Put(target, gc, SourcePixels{source.data(), kSourceWidth, kSourceHeight}, 0, 0, 600, 400, 0, 0);
        EXPECT_EQ(sender.SegmentBytes(), ring) << "a rectangle that comes a few times";
        sender.Put(target, gc, SourcePixels{source.data(), kSourceWidth, kSourceHeight}, 5, 0, 600, 400, 0, 0);
        EXPECT_GE(sender.SegmentBytes(), std::size_t{2} * 600 * 400 * 4) << "one that keeps coming";
        XImage* image = XGetImage(display, target, 0, 0, 600, 400, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 0, 0), SourcePixel(5, 0) & 0xFFFFFF);
        EXPECT_EQ(XGetPixel(image, 599, 399), SourcePixel(604, 399) & 0xFFFFFF);
        XDestroyImage(image);
        XFreeGC(display, gc);
        XFreePixmap(display, target);
    }
    XCloseDisplay(display);
}

namespace {

int g_othersSeen = 0;

int CountOtherError(Display*, XErrorEvent*)
{
    ++g_othersSeen;
    return 0;
}

// A segment of our own, or one the server cannot find; an error of another
// request sent just before the attach is the handler's there was, and does
// not make a good attach a failed one.
TEST(SegmentAttach, FailsOnlyForASegmentTheServerCannotTakeAndLeavesOtherErrorsToTheirHandler)
{
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(64, 64, &why);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display here: ", why);
    Display* display = XOpenDisplay(x->DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(CountOtherError);

    struct Case {
        const char* what;
        bool bOwnSegment;
        bool bOtherErrorBefore;
        bool attached;
    };
    for (const Case& c : {Case{"our segment", true, false, true}, Case{"our segment after a bad request", true, true, true},
                          Case{"a segment that is gone", false, false, false},
                          Case{"a segment that is gone after a bad request", false, true, false}}) {
        g_othersSeen = 0;
        XShmSegmentInfo segment{};
        segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        ASSERT_GE(segment.shmid, 0);
        segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = True;
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!c.bOwnSegment) {
            shmdt(segment.shmaddr);  // the last hold on it: the system removes it
            segment.shmaddr = nullptr;
        }
        if (c.bOtherErrorBefore) XMapWindow(display, 0x7FFFFFF);  // no such window: BadWindow, later
        EXPECT_EQ(AttachToServer(display, &segment), c.attached) << c.what;
        XSync(display, False);
        EXPECT_EQ(g_othersSeen, c.bOtherErrorBefore ? 1 : 0) << c.what;
        if (c.attached) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (segment.shmaddr) shmdt(segment.shmaddr);
    }
    XSetErrorHandler(nullptr);
    XCloseDisplay(display);
}

}  // namespace
