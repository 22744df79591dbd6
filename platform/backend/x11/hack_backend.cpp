// The hack backend over Xlib: the adopted window, its pixels and the wait
// that watches the display and the end signals together.
#include "platform/backend/x11/hack_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/end_signals.h"
#include "platform/backend/x11/image_sender.h"
#include "platform/backend/x11/pixel_layout.h"
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

namespace backend::x11 {

namespace {

// The window an X error named last, and whether it was one that says the
// window is gone. Xlib reports errors through a process-wide handler.
Window g_watchedWindow = 0;
bool g_bWindowGone = false;

int NoteXError(Display*, XErrorEvent* error)
{
    bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && error->resourceid == g_watchedWindow) g_bWindowGone = true;
    return 0;
}

int DisplayLost(Display*)
{
    // Xlib ends the process when this returns; say why first.
    std::fputs("quirlo: the connection to the display was lost\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

std::int16_t ToSide(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, 1, 32767));
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

class HackBackend final : public Backend {
public:
    HackBackend(Display* display, Window window, const XWindowAttributes& attributes, const PixelLayout& layout)
        : m_display(display),
          m_window(window),
          m_screen{ToSide(attributes.width), ToSide(attributes.height)},
          m_start(std::chrono::steady_clock::now())
    {
        m_gc = XCreateGC(m_display, m_window, 0, nullptr);
        m_sender.emplace(display, attributes.visual, attributes.depth, layout);
    }

    ~HackBackend() override
    {
        XFreeGC(m_display, m_gc);
        m_sender.reset();
        XCloseDisplay(m_display);
        g_watchedWindow = 0;
    }

    HackBackend(const HackBackend&) = delete;
    HackBackend& operator=(const HackBackend&) = delete;

    SIZE ScreenSize() const override { return m_screen; }

    TopLevelId CreateTopLevel(const TopLevelDesc& desc) override
    {
        TopLevelId id = m_nextId++;
        m_topLevels[id] = TopLevel{desc.rcClient, desc.pixels, desc.bVisible};
        return id;
    }

    void DestroyTopLevel(TopLevelId id) override { m_topLevels.erase(id); }

    void Present(TopLevelId id, std::span<const RECT> damage) override
    {
        auto found = m_topLevels.find(id);
        if (found == m_topLevels.end() || g_bWindowGone) return;
        found->second.bVisible = true;  // USER presents only what shows
        const RECT& client = found->second.rcClient;
        for (const RECT& rc : damage) {
            RECT onScreen{
                static_cast<std::int16_t>(rc.left + client.left), static_cast<std::int16_t>(rc.top + client.top),
                static_cast<std::int16_t>(rc.right + client.left), static_cast<std::int16_t>(rc.bottom + client.top)};
            Show(found->second, onScreen);
        }
        XFlush(m_display);
    }

    bool NextEvent(Event& event, std::uint64_t timeoutMs) override
    {
        std::uint64_t start = Now();
        std::uint64_t deadline =
            timeoutMs == kWaitForever || timeoutMs > kWaitForever - start ? kWaitForever : start + timeoutMs;
        for (;;) {
            if (std::optional<int> status = EndStatus()) return End(event, *status);
            while (XPending(m_display) > 0) {
                XEvent raw;
                XNextEvent(m_display, &raw);
                if (Translate(raw, event)) return true;
            }
            if (std::optional<int> status = EndStatus()) return End(event, *status);
            XFlush(m_display);
            std::uint64_t now = Now();
            if (now >= deadline) return false;
            if (!Wait(deadline == kWaitForever ? -1
                                               : static_cast<int>(std::min<std::uint64_t>(deadline - now, INT_MAX))))
                m_lost = true;
        }
    }

    std::uint64_t Now() const override
    {
        auto elapsed = std::chrono::steady_clock::now() - m_start;
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    // The daemon owns the pointer: its shape, its visibility and its place.
    void SetCursorShape(const CursorShape*) override {}
    void ShowCursor(bool) override {}
    POINT CursorPos() const override { return POINT{0, 0}; }
    void SetCursorPos(POINT) override {}

    bool SignalsReady() const { return m_signals.Ready(); }

    // Asks the server for the window's size changes, exposures and end;
    // false when the window is already gone.
    bool Watch()
    {
        g_watchedWindow = m_window;
        g_bWindowGone = false;
        XSelectInput(m_display, m_window, StructureNotifyMask | ExposureMask);
        XSync(m_display, False);
        return !g_bWindowGone;
    }

private:
    struct TopLevel {
        RECT rcClient;
        PixelBuffer pixels;
        bool bVisible;
    };

    std::optional<int> EndStatus()
    {
        if (m_ended) return m_ended;
        if (m_lost) {
            std::fputs("quirlo: the connection to the display was lost\n", stderr);
            m_ended = 1;
        } else if (m_signals.Arrived() || g_bWindowGone) {
            m_ended = 0;
        }
        return m_ended;
    }

    static bool End(Event& event, int status)
    {
        event = Event{};
        event.kind = EventKind::End;
        event.exitCode = status;
        return true;
    }

    // Waits for the display or a signal; false when the display hung up.
    bool Wait(int timeoutMs)
    {
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_signals.Descriptor(), POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) <= 0) return true;
        return (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 || (fds[0].revents & POLLIN) != 0;
    }

    bool Translate(const XEvent& raw, Event& event)
    {
        if (raw.xany.window != m_window) return false;
        switch (raw.type) {
            case ConfigureNotify:
                return Resized(raw.xconfigure.width, raw.xconfigure.height, event);
            case DestroyNotify:
                g_bWindowGone = true;
                return false;
            case Expose: {
                const XExposeEvent& expose = raw.xexpose;
                RECT rc{static_cast<std::int16_t>(std::clamp(expose.x, 0, 32767)),
                        static_cast<std::int16_t>(std::clamp(expose.y, 0, 32767)), ToSide(expose.x + expose.width),
                        ToSide(expose.y + expose.height)};
                for (auto& [id, topLevel] : m_topLevels)
                    if (topLevel.bVisible) Show(topLevel, rc);
                return false;
            }
            default:
                return false;
        }
    }

    bool Resized(int width, int height, Event& event)
    {
        SIZE size{ToSide(width), ToSide(height)};
        if (size.cx == m_screen.cx && size.cy == m_screen.cy) return false;
        event = Event{};
        event.kind = EventKind::ScreenResized;
        event.previousScreen = m_screen;
        m_screen = size;
        return true;
    }

    // Puts the part of `screenRect` that the top-level covers on the window.
    void Show(const TopLevel& topLevel, const RECT& screenRect)
    {
        const RECT& client = topLevel.rcClient;
        RECT covered{client.left, client.top, static_cast<std::int16_t>(client.left + topLevel.pixels.width),
                     static_cast<std::int16_t>(client.top + topLevel.pixels.height)};
        RECT rc = Intersect(Intersect(screenRect, covered), RECT{0, 0, m_screen.cx, m_screen.cy});
        if (IsEmpty(rc) || !topLevel.pixels.pixels) return;
        const PixelBuffer& pixels = topLevel.pixels;
        m_sender->Put(m_window, m_gc, SourcePixels{pixels.pixels, pixels.width, pixels.height}, rc.left - client.left,
                     rc.top - client.top, rc.right - rc.left, rc.bottom - rc.top, rc.left, rc.top);
    }

    Display* m_display;
    Window m_window;
    std::optional<ImageSender> m_sender;  // let go of before the display closes
    GC m_gc = nullptr;
    SIZE m_screen;
    std::chrono::steady_clock::time_point m_start;
    EndSignals m_signals;
    std::optional<int> m_ended;
    bool m_lost = false;

    std::map<TopLevelId, TopLevel> m_topLevels;
    TopLevelId m_nextId = 1;
};

std::string Hex(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

}  // namespace

std::unique_ptr<Backend> OpenHackBackend(const HackTarget& target, std::string* error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        *error = std::string("cannot open a display: ") +
                 (name && *name ? "cannot connect to " + std::string(name) : "DISPLAY is not set");
        return nullptr;
    }
    XSetErrorHandler(NoteXError);
    XSetIOErrorHandler(DisplayLost);
    Window window = target.bRoot ? DefaultRootWindow(display) : static_cast<Window>(target.window);
    g_watchedWindow = window;
    g_bWindowGone = false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        *error = "there is no window " + Hex(static_cast<std::uint32_t>(window)) + " on the display";
        XCloseDisplay(display);
        return nullptr;
    }
    if (attributes.c_class == InputOnly) {
        *error = "the window " + Hex(static_cast<std::uint32_t>(window)) + " takes input only and shows no pixels";
        XCloseDisplay(display);
        return nullptr;
    }
    PixelLayout layout = LayoutOf(display, attributes);
    if (attributes.visual->c_class != TrueColor || !IsSupportedLayout(layout)) {
        *error = "the window " + Hex(static_cast<std::uint32_t>(window)) + " has a visual that cannot be drawn (" +
                 std::to_string(attributes.depth) + " bits deep, not true colour)";
        XCloseDisplay(display);
        return nullptr;
    }
    auto backend = std::make_unique<HackBackend>(display, window, attributes, layout);
    if (!backend->SignalsReady()) {
        *error = "cannot watch for the end signals";
        return nullptr;
    }
    if (!backend->Watch()) {
        *error = "the window " + Hex(static_cast<std::uint32_t>(window)) + " went away";
        return nullptr;
    }
    return backend;
}

}  // namespace backend::x11
