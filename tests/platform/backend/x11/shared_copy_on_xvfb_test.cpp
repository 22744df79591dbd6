// The X backends (the saver's own run, and a hack drawing on the root
// window) on a real X server, fed the way the program feeds them: frames drawn through GDI into a screen-sized surface
// (a large 24-bit picture moved over black, its trail erased, the picture changed, something drawn over it) and each
// frame's damage presented. After every frame the screen must show exactly what the surface holds, at each pixel format
// the backend handles and at a scale, whether a part went from a kept picture's shared pages or from the surface.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/x11/hack_backend.h"
#include "platform/backend/x11/run_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "tests/support/skips.h"
#include "tests/support/test_dib.h"
// After the platform's headers: Xlib's macros would rename their parts.
#include <X11/Xutil.h>

#include "platform/backend/x11/image_sender.h"
#include "tests/support/x11/xvfb_session.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct DisplayCase {
    int depth;
    int scale;
    bool bHack = false;  // a hack on the root window, not the saver's run
};
void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << (c.bHack ? "a hack, " : "the run, ") << c.depth << " bits at scale " << c.scale;
}

// A 24-bit picture in a global block, as the saver holds its pictures.
struct HeldPicture {
    explicit HeldPicture(int width, int height) : model(testing_dib::PatternDib(width, height, 24))
    {
        header = model.Header();
        const std::vector<std::uint8_t> rows = model.Rows();
        block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(rows.size()));
        bits = static_cast<BYTE*>(GlobalLock(block));
        std::memcpy(bits, rows.data(), rows.size());
    }
    ~HeldPicture()
    {
        GlobalUnlock(block);
        GlobalFree(block);
    }
    void Draw(HDC dc, int x, int y) const
    {
        SetDIBitsToDevice(dc, x, y, model.width, model.height, 0, 0, 0, model.height, bits,
                          reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
    }
    testing_dib::TestDib model;
    std::vector<std::uint8_t> header;
    HGLOBAL block;
    BYTE* bits;
};

class SharedCopyOnXvfb : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(SharedCopyOnXvfb, TheScreenShowsWhatTheSurfaceHoldsAfterEveryFrame)
{
    const DisplayCase& c = GetParam();
    std::string why;
    std::unique_ptr<xtest::XvfbSession> x = xtest::XvfbSession::Start(kScreenWidth, kScreenHeight, &why, c.depth);
    if (!x) QUIRLO_SKIP_MISSING("no virtual X display of ", c.depth, " bits here (Debian package xvfb): ", why);
    ASSERT_EQ(setenv("DISPLAY", x->DisplayName().c_str(), 1), 0);
    std::string error;
    std::unique_ptr<backend::Backend> run =
        c.bHack ? backend::x11::OpenHackBackend(backend::HackTarget{.bRoot = true}, c.scale, &error)
                : backend::x11::OpenRunBackend(c.scale, &error);
    ASSERT_NE(run, nullptr) << error;

    // How the server holds a pixel of the surface.
    Display* display = XOpenDisplay(x->DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &attributes);
    const backend::x11::PixelConverter converter(backend::x11::LayoutOf(display, attributes));
    XCloseDisplay(display);
    auto onServer = [&](std::uint32_t pixel) {
        std::uint8_t bytes[4] = {};
        converter.Convert(&pixel, 1, bytes);
        std::uint32_t value = 0;
        for (int b = converter.BytesPerPixel() - 1; b >= 0; --b)
            value = value << 8 | bytes[b];
        return value & 0xFFFFFF;
    };

    const SIZE screen = run->ScreenSize();
    Surface surface(screen.cx, screen.cy);
    backend::TopLevelDesc desc;
    desc.rcWindow = desc.rcClient =
        RECT{0, 0, static_cast<std::int16_t>(screen.cx), static_cast<std::int16_t>(screen.cy)};
    desc.bTopmost = desc.bVisible = true;
    desc.pixels = backend::PixelBuffer{surface.pixels.data(), surface.width, surface.height, &surface.sharedCopy};
    const backend::TopLevelId id = run->CreateTopLevel(desc);
    ASSERT_NE(id, 0u);

    auto screenShowsSurface = [&](std::string* where) {
        const xtest::Screenshot shot = x->Grab();
        for (int y = 0; y < shot.height; ++y)
            for (int col = 0; col < shot.width; ++col) {
                const std::uint32_t want = onServer(surface.At(col / c.scale, y / c.scale));
                if (shot.At(col, y) != want) {
                    *where = "device pixel (" + std::to_string(col) + ", " + std::to_string(y) + ")";
                    return false;
                }
            }
        return true;
    };
    // One frame: drawn through a context on the surface, its damage presented.
    RECT clip = RECT{0, 0, static_cast<std::int16_t>(screen.cx), static_cast<std::int16_t>(screen.cy)};
    auto frame = [&](const std::function<void(HDC)>& draw) {
        HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, clip);
        draw(dc);
        const std::vector<RECT> damage = LookUpDC(dc)->written;
        DeleteSurfaceDC(dc);
        run->Present(id, damage);
    };

    const HeldPicture picture(300, 240);  // kept pixels large enough to be shared
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT whole{0, 0, static_cast<std::int16_t>(screen.cx), static_cast<std::int16_t>(screen.cy)};
    frame([&](HDC dc) {
        FillRect(dc, &whole, black);
        picture.Draw(dc, 0, 0);
    });
    // The window is mapped some time after it is made: until then the first
    // frame is shown again.
    std::string where;
    ASSERT_TRUE(xtest::WaitUntil(
        [&] {
            if (screenShowsSurface(&where)) return true;
            run->Present(id, std::vector<RECT>{whole});
            return false;
        },
        std::chrono::seconds(5)))
        << where;

    struct Step {
        const char* what;
        std::function<void(HDC)> draw;
    };
    int px = 0, py = 0;
    auto moveBy = [&](int dx, int dy) {
        return [&, dx, dy](HDC dc) {
            const RECT old{static_cast<std::int16_t>(px), static_cast<std::int16_t>(py),
                           static_cast<std::int16_t>(px + 300), static_cast<std::int16_t>(py + 240)};
            FillRect(dc, &old, black);  // the trail, drawn over by most of the picture
            px += dx;
            py += dy;
            picture.Draw(dc, px, py);
        };
    };
    const Step steps[] = {
        {"the picture moved, drawn from what was kept", moveBy(20, 10)},
        {"moved again", moveBy(20, 10)},
        {"moved back up", moveBy(-20, -10)},
        {"a white bar over the picture after it",
         [&](HDC dc) {
             moveBy(20, 10)(dc);
             const RECT bar{static_cast<std::int16_t>(px + 50), static_cast<std::int16_t>(py + 100),
                            static_cast<std::int16_t>(px + 250), static_cast<std::int16_t>(py + 120)};
             FillRect(dc, &bar, white);
         }},
        {"the picture changed through its pointer",
         [&](HDC dc) {
             for (std::size_t i = 0; i < 3 * 300; ++i)
                 picture.bits[100 * 900 + i] ^= 0xFF;
             moveBy(20, 10)(dc);
         }},
        {"moved with the changed picture kept again", moveBy(20, 10)},
        {"moved once more", moveBy(20, 10)},
        {"part of it past the right edge", moveBy(screen.cx - 150 - px, 0)},
        {"drawn through a clip narrower than the picture, inside the screen",
         [&](HDC dc) {
             const RECT all{0, 0, static_cast<std::int16_t>(screen.cx), static_cast<std::int16_t>(screen.cy)};
             FillRect(dc, &all, white);  // beside the clip, the screen keeps this white
             clip = RECT{static_cast<std::int16_t>(px + 40), 0, static_cast<std::int16_t>(px + 200),
                         static_cast<std::int16_t>(screen.cy)};
         }},
        {"moved inside that clip", moveBy(-20, 10)},
        {"moved inside it again", moveBy(-20, 10)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        frame(step.draw);
        EXPECT_TRUE(xtest::WaitUntil([&] { return screenShowsSurface(&where); }, std::chrono::seconds(5))) << where;
    }
    DeleteObject(black);
    DeleteObject(white);
    run->DestroyTopLevel(id);
}

INSTANTIATE_TEST_SUITE_P(Displays, SharedCopyOnXvfb,
                         ::testing::Values(DisplayCase{24, 1}, DisplayCase{16, 1}, DisplayCase{24, 2},
                                           DisplayCase{24, 1, true}, DisplayCase{16, 1, true}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.bHack ? "hack_" : "run_") +
                                    std::to_string(info.param.depth) + "_bits_at_" + std::to_string(info.param.scale);
                         });

}  // namespace
