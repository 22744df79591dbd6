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
      m_start(std::chrono::steady_clock::now()),
      m_wait(display, m_signals.Descriptor(), m_reset.Descriptor()),
      m_windowSize{ToSide(attributes.width), ToSide(attributes.height)}
{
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
    TopLevel& topLevel = found->second;
    topLevel.bVisible = true;  // USER presents only what shows
    // A new top-level's pixels start black and the damage holds every one
    // drawn since: once the server has made the window black (one request,
    // however large the window), only those are sent. A window followed to
    // 8000 x 8000 costs the logo's rows, not 256 MB read and sent.
    if (!topLevel.bShown) Blacken(topLevel);
    topLevel.bShown = true;
    const RECT& client = topLevel.rcClient;
    for (const RECT& rc : JoinedDamage(damage)) {
        RECT onScreen{static_cast<std::int16_t>(rc.left + client.left), static_cast<std::int16_t>(rc.top + client.top),
                      static_cast<std::int16_t>(rc.right + client.left),
                      static_cast<std::int16_t>(rc.bottom + client.top)};
        Show(topLevel, onScreen);
    }
    m_wait.Flush();
}

RECT HackBackend::ShownPart(const TopLevel& topLevel, const RECT& screenRect) const
{
    const RECT& client = topLevel.rcClient;
    RECT covered{client.left, client.top, static_cast<std::int16_t>(client.left + topLevel.pixels.width),
                 static_cast<std::int16_t>(client.top + topLevel.pixels.height)};
    const SIZE screen = ScreenSize();
    return Intersect(Intersect(screenRect, covered), RECT{0, 0, screen.cx, screen.cy});
}

void HackBackend::Blacken(const TopLevel& topLevel)
{
    const SIZE screen = ScreenSize();
    const RECT rc = ShownPart(topLevel, RECT{0, 0, screen.cx, screen.cy});
    if (IsEmpty(rc)) return;
    // Black is pixel 0 on the true-colour visuals a hack draws on.
    XSetForeground(m_display, m_gc, 0);
    XFillRectangle(m_display, m_window, m_gc, m_scale.ToDevice(rc.left), m_scale.ToDevice(rc.top),
                   static_cast<unsigned>(m_scale.ToDevice(rc.right - rc.left)),
                   static_cast<unsigned>(m_scale.ToDevice(rc.bottom - rc.top)));
}

// Puts the part of `screenRect` that the top-level covers on the window.
void HackBackend::Show(const TopLevel& topLevel, const RECT& screenRect)
{
    const RECT rc = ShownPart(topLevel, screenRect);
    if (IsEmpty(rc) || !topLevel.pixels.pixels) return;
    const RECT& client = topLevel.rcClient;
    const PixelBuffer& pixels = topLevel.pixels;
    const RECT inBuffer{
        static_cast<std::int16_t>(rc.left - client.left), static_cast<std::int16_t>(rc.top - client.top),
        static_cast<std::int16_t>(rc.right - client.left), static_cast<std::int16_t>(rc.bottom - client.top)};
    const SIZE screen = ScreenSize();
    const RECT shown{static_cast<std::int16_t>(-client.left), static_cast<std::int16_t>(-client.top),
                     static_cast<std::int16_t>(screen.cx - client.left),
                     static_cast<std::int16_t>(screen.cy - client.top)};
    m_sender->PutPart(m_window, m_gc, SourcePixels{pixels.pixels, pixels.width, pixels.height}, pixels.sharedCopy,
                      inBuffer, POINT{client.left, client.top}, shown);
}

}  // namespace backend::x11
