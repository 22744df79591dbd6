#include "platform/backend/sdl/sdl_backend.h"

#include <algorithm>

#include <X11/Xlib.h>

#include "platform/backend/screen_rect.h"
#include "platform/backend/x11/desktop_scale.h"
#include "platform/backend/x11/display_connection.h"

namespace backend::sdl {

namespace {

// SDL's behaviour that is wrong for this program by default.
void SetHints()
{
    // A saver that minimises itself when the focus goes is no saver.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL keeps the desktop's own screen saver off while a window is open,
    // which would be wrong while only our dialogs are.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Signals end the program as they end any other; closing the last
    // window is the program's own business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates one of our windows is a click, as on the
    // platform the program is written for.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Without a session bus, SDL's D-Bus connection would have libdbus
    // start dbus-launch, whose dbus-daemon outlives the program. There is
    // nothing on a bus that new to talk to: an address that can never be
    // reached makes the connection fail at once instead.
    if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS"))
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 1);
}

// The windows show CPU pixels. Where the driver has a framebuffer of its own
// (X11's) it takes the damaged rectangles directly, where a texture would
// upload each frame; elsewhere (Wayland) the texture is the only window
// surface SDL has, and turning it off would leave the windows without one.
// SDL reads the hint when the first window surface is made, after the
// driver is chosen.
void ChooseWindowSurfaces()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

constexpr int kFewestBits = 15;

// The drivers for the desktops the environment names, in SDL's own order of
// preference. SDL would otherwise fall back to a driver that shows nothing,
// and the saver would run where nobody sees it.
std::string DesktopDrivers()
{
    auto named = [](const char* variable) {
        const char* value = SDL_getenv(variable);
        return value && *value;
    };
    std::string drivers = named("DISPLAY") ? "x11" : "";
    if (named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

// The desktop's own scale: the X server's resources where there is one.
int AskedOrDesktopScale(std::optional<int> asked)
{
    if (asked) return *asked;
    const char* name = SDL_getenv("DISPLAY");
    Display* display = name && *name ? XOpenDisplay(nullptr) : nullptr;
    if (!display) return ScaleFromDesktop(SDL_getenv("GDK_SCALE"), nullptr);
    const int scale = x11::DesktopScaleOf(display, std::nullopt);
    XCloseDisplay(display);
    return scale;
}

}  // namespace

std::unique_ptr<Backend> OpenSdlBackend(std::string* error, std::optional<int> scale)
{
    SetHints();
    // A driver the user names is the user's choice.
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        std::string drivers = DesktopDrivers();
        if (drivers.empty()) {
            *error = "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Video alone (it brings the event queue): a joystick subsystem would
    // turn every wait for events into a poll every millisecond.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a display: ") + SDL_GetError();
        return nullptr;
    }
    x11::EndOnDisplayLoss();
    ChooseWindowSurfaces();
    // Typed characters arrive as text events only while text input is on,
    // which SDL's Wayland driver does not turn on by itself.
    SDL_StartTextInput();
    std::optional<MonitorLayout> monitors = DesktopMonitors(AskedOrDesktopScale(scale));
    if (!monitors) *error = std::string("cannot open a display: ") + SDL_GetError();
    SDL_DisplayMode mode{};
    // Every pixel is drawn in 24-bit colour; fewer than 15 bits would show
    // nothing or nonsense.
    if (monitors && SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) < kFewestBits) {
        // (A palette display's format is none SDL names, and counts 0.)
        *error = "this display has too few colours: Quirlo needs a display of 15 bits a pixel or more";
        monitors.reset();
    }
    if (!monitors) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlBackend>(*monitors);
}

std::optional<MonitorLayout> DesktopMonitors(int scale)
{
    std::vector<DesktopRect> rects;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(display, &bounds) == 0)
            rects.push_back(DesktopRect{bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return MonitorLayout::FromMonitors(rects, scale);
}

SdlBackend::SdlBackend(const MonitorLayout& monitors)
    : m_start(SDL_GetTicks64()), m_monitors(monitors), m_scale{monitors.Scale()}
{
    m_origin = SDL_Point{monitors.OriginX(), monitors.OriginY()};
    m_screen = monitors.ScreenSize();

    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    m_ptCursor = OnScreen(x, y);

    const char* driver = SDL_GetCurrentVideoDriver();
    m_bOwnWait = driver && SDL_strcmp(driver, "x11") == 0;
    if (!m_bOwnWait) m_endSignals.WakeSdlsWait();
}

SdlBackend::~SdlBackend()
{
    SDL_PumpEvents();  // as in DestroyTopLevel
    m_endSignals.Stop();
    m_grab.Release();
    m_monitorWatch.Stop();
    for (auto& [id, topLevel] : m_topLevels)
        FreeViews(topLevel);
    FreeCursor();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

SIZE SdlBackend::ScreenSize() const
{
    return m_screen;
}

RECT SdlBackend::MonitorAt(POINT pt) const
{
    return m_monitors.MonitorAt(pt);
}

POINT SdlBackend::OnScreen(int desktopX, int desktopY) const
{
    return POINT{ClampToShort(std::clamp(m_scale.ToUser(desktopX - m_origin.x), 0, std::max(m_screen.cx - 1, 0))),
                 ClampToShort(std::clamp(m_scale.ToUser(desktopY - m_origin.y), 0, std::max(m_screen.cy - 1, 0)))};
}

std::uint64_t SdlBackend::Now() const
{
    return SDL_GetTicks64() - m_start;
}

}  // namespace backend::sdl
