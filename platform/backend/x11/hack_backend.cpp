// The hack backend over Xlib: opening the display on the adopted window, and
// the top-levels' pixels put on it.
#include "platform/backend/x11/hack_backend.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

#include "platform/backend/joined_damage.h"
#include "platform/backend/screen_rect.h"
#include "platform/backend/x11/desktop_scale.h"
#include "platform/backend/x11/display_connection.h"
#include "platform/backend/x11/hack_session.h"
#include "platform/backend/x11/pixel_layout.h"

namespace backend::x11 {

namespace {

std::string Hex(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// Why the window cannot be drawn into; empty when it can.
std::string RefusalOf(Display* display, Window window, XWindowAttributes* attributes, PixelLayout* layout)
{
    const std::string name = Hex(static_cast<std::uint32_t>(window));
    if (!XGetWindowAttributes(display, window, attributes)) return "there is no window " + name + " on the display";
    if (attributes->c_class == InputOnly) return "the window " + name + " takes input only and shows no pixels";
    *layout = LayoutOf(display, *attributes);
    if (attributes->visual->c_class != TrueColor || !IsSupportedLayout(*layout))
        return "the window " + name + " has a visual that cannot be drawn (" + std::to_string(attributes->depth) +
               " bits deep, not true colour)";
    return {};
}

}  // namespace

std::int16_t ToSide(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, 1, 32767));
}

std::unique_ptr<Backend> OpenHackBackend(const HackTarget& target, std::optional<int> scale, std::string* error)
{
    Display* display = OpenDisplay(error);
    if (!display) return nullptr;
    Window window = target.bRoot ? DefaultRootWindow(display) : static_cast<Window>(target.window);
    WatchForWindowErrors(window);
    XWindowAttributes attributes;
    PixelLayout layout{};
    if (std::string refusal = RefusalOf(display, window, &attributes, &layout); !refusal.empty()) {
        *error = refusal;
        StopWatchingWindowErrors();
        XCloseDisplay(display);
        return nullptr;
    }
    auto backend = std::make_unique<HackBackend>(display, window, attributes, layout, DesktopScaleOf(display, scale));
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

HackBackend::HackBackend(Display* display, Window window, const XWindowAttributes& attributes,
                         const PixelLayout& layout, int scale)
    : m_display(display),
      m_window(window),
      m_scale{scale},
      m_screen(m_scale.ToUser(SIZE{ToSide(attributes.width), ToSide(attributes.height)})),
      m_start(std::chrono::steady_clock::now()),
      m_wait(display, m_signals.Descriptor(), m_reset.Descriptor())
{
    m_windowSize = SIZE{ToSide(attributes.width), ToSide(attributes.height)};
    m_gc = XCreateGC(m_display, m_window, 0, nullptr);
    m_sender.emplace(display, attributes.visual, attributes.depth, layout, m_scale.n);
}

HackBackend::~HackBackend()
{
    XFreeGC(m_display, m_gc);
    m_sender.reset();
    XCloseDisplay(m_display);
    StopWatchingWindowErrors();
}

std::uint64_t HackBackend::Now() const
{
    auto elapsed = std::chrono::steady_clock::now() - m_start;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

TopLevelId HackBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    TopLevelId id = m_nextId++;
    m_topLevels[id] = TopLevel{desc.rcClient, desc.pixels, desc.bVisible};
    return id;
}

void HackBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end() || WindowGone()) return;
    found->second.bVisible = true;  // USER presents only what shows
    const RECT& client = found->second.rcClient;
    const PixelBuffer& pixels = found->second.pixels;
    const RECT whole{0, 0, ClampToShort(pixels.width), ClampToShort(pixels.height)};
    const std::span<const RECT> shown = found->second.bShown ? damage : std::span<const RECT>(&whole, 1);
    found->second.bShown = true;
    for (const RECT& rc : JoinedDamage(shown)) {
        RECT onScreen{static_cast<std::int16_t>(rc.left + client.left), static_cast<std::int16_t>(rc.top + client.top),
                      static_cast<std::int16_t>(rc.right + client.left),
                      static_cast<std::int16_t>(rc.bottom + client.top)};
        Show(found->second, onScreen);
    }
    m_wait.Flush();
}

// Puts the part of `screenRect` that the top-level covers on the window.
void HackBackend::Show(const TopLevel& topLevel, const RECT& screenRect)
{
    const RECT& client = topLevel.rcClient;
    RECT covered{client.left, client.top, static_cast<std::int16_t>(client.left + topLevel.pixels.width),
                 static_cast<std::int16_t>(client.top + topLevel.pixels.height)};
    RECT rc = Intersect(Intersect(screenRect, covered), RECT{0, 0, m_screen.cx, m_screen.cy});
    if (IsEmpty(rc) || !topLevel.pixels.pixels) return;
    const PixelBuffer& pixels = topLevel.pixels;
    const RECT inBuffer{
        static_cast<std::int16_t>(rc.left - client.left), static_cast<std::int16_t>(rc.top - client.top),
        static_cast<std::int16_t>(rc.right - client.left), static_cast<std::int16_t>(rc.bottom - client.top)};
    const RECT shown{static_cast<std::int16_t>(-client.left), static_cast<std::int16_t>(-client.top),
                     static_cast<std::int16_t>(m_screen.cx - client.left),
                     static_cast<std::int16_t>(m_screen.cy - client.top)};
    m_sender->PutPart(m_window, m_gc, SourcePixels{pixels.pixels, pixels.width, pixels.height}, pixels.sharedCopy,
                      inBuffer, POINT{client.left, client.top}, shown);
}

}  // namespace backend::x11
