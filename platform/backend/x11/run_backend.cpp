// The run backend's windows: opening the display, a window on each monitor
// for the saver, their pixels and the cursor over them.
#include "platform/backend/x11/run_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/randr.h>
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

#include <algorithm>
#include <chrono>

#include "platform/backend/cursor_image.h"
#include "platform/backend/inked_bands.h"
#include "platform/backend/joined_damage.h"
#include "platform/backend/screen_rect.h"
#include "platform/backend/x11/blank_cursor.h"
#include "platform/backend/x11/desktop_scale.h"
#include "platform/backend/x11/display_connection.h"
#include "platform/backend/x11/randr_requests.h"
#include "platform/backend/x11/run_session.h"

namespace backend::x11 {

namespace {

constexpr int kFewestBits = 15;

// Errors of requests made on the way (a focus given to a window not yet
// shown, a grab released twice) change nothing the program relies on.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The monitors RandR names, else the whole screen as one.
std::optional<MonitorLayout> DisplayMonitors(Display* display, const std::optional<RandrCodes>& randr, Window root,
                                             const XWindowAttributes& rootAttributes, int scale)
{
    std::vector<DesktopRect> rects;
    if (randr)
        for (const RandrMonitor& monitor : ActiveMonitors(display, *randr, root))
            rects.push_back(DesktopRect{monitor.x, monitor.y, monitor.width, monitor.height});
    if (rects.empty()) rects.push_back(DesktopRect{0, 0, rootAttributes.width, rootAttributes.height});
    return MonitorLayout::FromMonitors(rects, scale);
}

// The root window as the connection's set-up describes it: its size, depth
// and visual are the screen's, so asking the server costs a round trip for
// nothing.
XWindowAttributes RootAsSetUp(Display* display)
{
    Screen* screen = DefaultScreenOfDisplay(display);
    XWindowAttributes root{};
    root.root = RootWindowOfScreen(screen);
    root.width = WidthOfScreen(screen);
    root.height = HeightOfScreen(screen);
    root.depth = DefaultDepthOfScreen(screen);
    root.visual = DefaultVisualOfScreen(screen);
    root.screen = screen;
    root.c_class = InputOutput;
    root.map_state = IsViewable;
    return root;
}

}  // namespace

std::unique_ptr<Backend> OpenRunBackend(std::optional<int> scale, std::string* error)
{
    // Any key ends the run, which asks of a key only its symbol without
    // modifiers: the core keyboard mapping tells that, fetched at the first
    // key. The keyboard extension would cost the connection's start two round
    // trips and the work of taking its description.
    XkbIgnoreExtension(True);
    Display* display = OpenDisplay(error);
    if (!display) return nullptr;
    XSetErrorHandler(IgnoreError);
    Window root = DefaultRootWindow(display);
    const XWindowAttributes attributes = RootAsSetUp(display);
    const PixelLayout layout = LayoutOf(display, attributes);
    // Every pixel is drawn in 24-bit colour; fewer than 15 bits would show
    // nothing or nonsense, and a palette visual takes no such pixels.
    if (attributes.depth < kFewestBits || attributes.visual->c_class != TrueColor || !IsSupportedLayout(layout)) {
        *error = "this display has too few colours: Quirlo needs a display of 15 bits a pixel or more";
        XCloseDisplay(display);
        return nullptr;
    }
    const std::optional<RandrCodes> randr = OpenRandr(display);
    std::optional<MonitorLayout> monitors =
        DisplayMonitors(display, randr, root, attributes, DesktopScaleOf(display, scale));
    if (!monitors) {
        *error = "cannot open a display: it names no monitor with an area";
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<RunBackend>(display, attributes, layout, *monitors, randr);
}

RunBackend::RunBackend(Display* display, const XWindowAttributes& root, const PixelLayout& layout,
                       const MonitorLayout& monitors, const std::optional<RandrCodes>& randr)
    : m_display(display),
      m_root(root.root),
      m_visual(root.visual),
      m_depth(root.depth),
      m_monitors(monitors),
      m_scale{monitors.Scale()},
      m_randr(randr),
      m_start(static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count())),
      m_wait(display, m_signals.Descriptor())
{
    m_gc = XCreateGC(m_display, m_root, 0, nullptr);
    m_sender.emplace(display, root.visual, root.depth, layout, m_scale.n);
    m_invisibleCursor = CreateBlankCursor(m_display, m_root);
}

RunBackend::~RunBackend()
{
    ReleaseGrab();
    for (auto& [id, topLevel] : m_topLevels)
        for (View& view : topLevel.views)
            XDestroyWindow(m_display, view.window);
    XFreeCursor(m_display, m_invisibleCursor);
    XFreeGC(m_display, m_gc);
    m_sender.reset();
    XCloseDisplay(m_display);
}

std::uint64_t RunBackend::Now() const
{
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(now.count()) - m_start;
}

RunBackend::View RunBackend::MakeView(const RECT& desktopRect, POINT offset, bool fullScreen, const std::string& title)
{
    View view;
    view.offset = offset;
    view.width = std::max(desktopRect.right - desktopRect.left, 1);
    view.height = std::max(desktopRect.bottom - desktopRect.top, 1);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(m_display, DefaultScreen(m_display));
    // The saver's windows are no window manager's business: above all, unframed, unmoved.
    attributes.override_redirect = fullScreen ? True : False;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | FocusChangeMask | StructureNotifyMask |
                            (fullScreen ? VisibilityChangeMask : NoEventMask);
    view.window = XCreateWindow(m_display, m_root, desktopRect.left, desktopRect.top, static_cast<unsigned>(view.width),
                                static_cast<unsigned>(view.height), 0, m_depth, InputOutput, m_visual,
                                CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
    if (!view.window) return view;
    XStoreName(m_display, view.window, title.c_str());
    // Both atoms in one round trip; Xlib keeps them for the next window.
    char* names[] = {const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_DELETE_WINDOW")};
    Atom atoms[2] = {};
    if (XInternAtoms(m_display, names, 2, False, atoms)) XSetWMProtocols(m_display, view.window, &atoms[1], 1);
    return view;
}

TopLevelId RunBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    TopLevel topLevel;
    topLevel.pixels = desc.pixels;
    topLevel.bFullScreen = CoversScreen(desc, ScreenSize());
    const int originX = m_monitors.OriginX(), originY = m_monitors.OriginY();
    if (topLevel.bFullScreen) {
        for (std::size_t i = 0; i < m_monitors.Monitors().size(); ++i) {
            const RECT& monitor = m_monitors.DeviceMonitors()[i];
            RECT onDesktop{ClampToShort(monitor.left + originX), ClampToShort(monitor.top + originY),
                           ClampToShort(monitor.right + originX), ClampToShort(monitor.bottom + originY)};
            const RECT& shows = m_monitors.Monitors()[i];
            topLevel.views.push_back(MakeView(onDesktop, POINT{shows.left, shows.top}, true, desc.title));
        }
    } else {
        const RECT rc = m_scale.ToDevice(desc.rcClient);
        RECT onDesktop{ClampToShort(rc.left + originX), ClampToShort(rc.top + originY),
                       ClampToShort(rc.right + originX), ClampToShort(rc.bottom + originY)};
        topLevel.views.push_back(MakeView(onDesktop, POINT{0, 0}, false, desc.title));
    }
    const bool made =
        std::all_of(topLevel.views.begin(), topLevel.views.end(), [](const View& view) { return view.window != 0; });
    if (!made) {
        for (View& view : topLevel.views)
            if (view.window) XDestroyWindow(m_display, view.window);
        return 0;
    }
    const TopLevelId id = m_nextId++;
    auto& stored = m_topLevels[id] = std::move(topLevel);
    if (desc.bVisible) {
        for (View& view : stored.views)
            XMapRaised(m_display, view.window);
        // A window manager may map a framed window later: it is mapped by
        // the time the server answers, so the focus can be given. The
        // server maps the saver's own windows before it reads the focus.
        if (!stored.bFullScreen) XSync(m_display, False);
        XSetInputFocus(m_display, stored.views.front().window, RevertToParent, CurrentTime);
        if (stored.bFullScreen) {
            // A window that appears under the cursor is told where the
            // cursor is, as the platform does it: the saver takes that as
            // its first position.
            Event appeared;
            appeared.kind = EventKind::MouseMove;
            appeared.pt = m_ptCursor = AskPointer();
            m_pointerAskedAt = Now();
            m_pending.push_back(appeared);
            StartGrab(stored.views.front().window);
            // Tooltips, menus and notifications mapped later must not stay above the saver.
            XSelectInput(m_display, m_root, SubstructureNotifyMask);
            if (m_randr)
                SelectRandrInput(m_display, *m_randr, m_root,
                                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        }
    }
    ApplyCursor();
    m_wait.Flush();
    return id;
}

void RunBackend::NoteStacking(const XEvent& raw)
{
    switch (raw.type) {
        case VisibilityNotify:
            if (FindView(raw.xvisibility.window) && raw.xvisibility.state != VisibilityUnobscured) m_bRaiseDue = true;
            return;
        case MapNotify:
            if (raw.xmap.event == m_root && !FindView(raw.xmap.window)) m_bRaiseDue = true;
            return;
        case ConfigureNotify:
            if (raw.xconfigure.event == m_root && !FindView(raw.xconfigure.window)) m_bRaiseDue = true;
            return;
        case CirculateNotify:
            if (raw.xcirculate.event == m_root && !FindView(raw.xcirculate.window) &&
                raw.xcirculate.place == PlaceOnTop)
                m_bRaiseDue = true;
            return;
        default:
            return;
    }
}

void RunBackend::RaiseAgainIfDue(std::uint64_t now)
{
    constexpr std::uint64_t kRaiseEveryMs = 20;
    if (!m_bRaiseDue || now < m_nextRaiseAt) return;
    m_bRaiseDue = false;
    m_nextRaiseAt = now + kRaiseEveryMs;
    for (const auto& [id, topLevel] : m_topLevels)
        if (topLevel.bFullScreen)
            for (const View& view : topLevel.views)
                XRaiseWindow(m_display, view.window);
}

std::optional<std::uint64_t> RunBackend::RaiseDeadline() const
{
    if (!m_bRaiseDue) return std::nullopt;
    return m_nextRaiseAt;
}

void RunBackend::DestroyTopLevel(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    for (View& view : found->second.views) {
        if (view.window == m_grabWindow) {
            ReleaseGrab();
            if (m_randr) SelectRandrInput(m_display, *m_randr, m_root, 0);
        }
        XDestroyWindow(m_display, view.window);
    }
    m_topLevels.erase(found);
    std::erase_if(m_pending, [id](const Event& event) { return event.target == id; });
    m_focus.Forget(id, Now());
    m_wait.Flush();
}

// The part of `rect` (the top-level's pixels) that the view shows.
void RunBackend::Show(const TopLevel& topLevel, const View& view, RECT rect)
{
    RECT shown{ClampToShort(view.offset.x), ClampToShort(view.offset.y),
               ClampToShort(view.offset.x + m_scale.SideToUser(view.width)),
               ClampToShort(view.offset.y + m_scale.SideToUser(view.height))};
    RECT rc = Intersect(rect, shown);
    if (IsEmpty(rc)) return;
    const PixelBuffer& pixels = topLevel.pixels;
    m_sender->PutPart(view.window, m_gc, SourcePixels{pixels.pixels, pixels.width, pixels.height}, pixels.sharedCopy,
                      rc, POINT{static_cast<std::int16_t>(-view.offset.x), static_cast<std::int16_t>(-view.offset.y)},
                      shown);
}

void RunBackend::ShowOverBlack(const TopLevel& topLevel, const View& view, const RECT& rect)
{
    for (const RECT& band : InkedBands(topLevel.pixels, rect))
        Show(topLevel, view, band);
}

void RunBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    const std::vector<RECT> sent = JoinedDamage(damage);
    for (View& view : found->second.views) {
        // The first paint erases the whole screen: on a window that shows its
        // black background only the picture's rows go to the server.
        for (const RECT& rect : sent)
            if (view.bOnlyBlack)
                ShowOverBlack(found->second, view, rect);
            else
                Show(found->second, view, rect);
        view.bOnlyBlack = false;
    }
    m_wait.Flush();
    BeginGrabIfDue();
}

TopLevelId RunBackend::OwnerOf(Window window) const
{
    for (const auto& [id, topLevel] : m_topLevels)
        for (const View& view : topLevel.views)
            if (view.window == window) return id;
    return 0;
}

const RunBackend::View* RunBackend::FindView(Window window) const
{
    for (const auto& [id, topLevel] : m_topLevels)
        for (const View& view : topLevel.views)
            if (view.window == window) return &view;
    return nullptr;
}

void RunBackend::SetCursorShape(const CursorShape* shape)
{
    m_bShapeBlank = !shape || CursorDrawsNothing(*shape);
    ApplyCursor();
}

void RunBackend::ShowCursor(bool visible)
{
    m_bCursorShown = visible;
    ApplyCursor();
}

void RunBackend::ApplyCursor()
{
    const bool hidden = !m_bCursorShown || m_bShapeBlank;
    for (const auto& [id, topLevel] : m_topLevels)
        for (const View& view : topLevel.views) {
            if (hidden)
                XDefineCursor(m_display, view.window, m_invisibleCursor);
            else
                XUndefineCursor(m_display, view.window);
        }
    // The grab names no cursor of its own, so the window's shows.
    m_wait.Flush();
}

POINT RunBackend::CursorPos() const
{
    const std::uint64_t now = Now();
    if (!m_bPointerGrabbed && (!m_pointerAskedAt || now >= *m_pointerAskedAt + kPointerAskEveryMs)) {
        m_ptCursor = AskPointer();
        m_pointerAskedAt = now;
    }
    return m_ptCursor;
}

POINT RunBackend::AskPointer() const
{
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(m_display, m_root, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) return POINT{0, 0};
    return OnScreen(rootX, rootY);
}

void RunBackend::SetCursorPos(POINT pt)
{
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, m_scale.PixelCentre(pt.x) + m_monitors.OriginX(),
                 m_scale.PixelCentre(pt.y) + m_monitors.OriginY());
    m_wait.Flush();
    m_ptCursor = pt;
    m_warps.Warped(pt, Now());
}

POINT RunBackend::OnScreen(int desktopX, int desktopY) const
{
    const SIZE screen = ScreenSize();
    return POINT{
        ClampToShort(std::clamp(m_scale.ToUser(desktopX - m_monitors.OriginX()), 0, std::max(screen.cx - 1, 0))),
        ClampToShort(std::clamp(m_scale.ToUser(desktopY - m_monitors.OriginY()), 0, std::max(screen.cy - 1, 0)))};
}

}  // namespace backend::x11
