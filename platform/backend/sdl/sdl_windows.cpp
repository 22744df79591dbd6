// Top-level windows: making them (a dialog window, or a full-screen window on
// every monitor), showing their pixels, following where the desktop shows
// them, and the order that makes the newest one modal.
#include <algorithm>

#include "platform/backend/screen_rect.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/surface_copy.h"
#include "platform/backend/sdl/x11_window.h"

namespace backend::sdl {

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The damaged rectangles of the top-level as rectangles of one view.
std::vector<RECT> InView(std::span<const RECT> damage, SDL_Point offset)
{
    std::vector<RECT> moved;
    moved.reserve(damage.size());
    for (const RECT& rect : damage)
        moved.push_back(RECT{ClampToShort(rect.left - offset.x), ClampToShort(rect.top - offset.y),
                             ClampToShort(rect.right - offset.x), ClampToShort(rect.bottom - offset.y)});
    return moved;
}

// Once shown, what SDL's Wayland driver tells the desktop only of a window
// that is (before its first pixels arrive, which is when a Wayland desktop
// places it): one size only, so that a tiling desktop (sway among them)
// floats the window at its size rather than stretching it over a tile, and
// its owner. On X11 both were said before it was shown and this repeats them.
void SettleDialog(SDL_Window* window, SDL_Window* owner)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_SetWindowMinimumSize(window, width, height);
    SDL_SetWindowMaximumSize(window, width, height);
    if (owner) SDL_SetWindowModalFor(window, owner);
}

}  // namespace

SDL_Window* SdlBackend::MakeDialogWindow(const TopLevelDesc& desc) const
{
    // Hidden until the desktop has been told what kind of window it is.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!desc.bCaption) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.bTopmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL places the client area; the desktop adds its own frame around it.
    return SDL_CreateWindow(desc.title.c_str(), m_origin.x + m_scale.ToDevice(desc.rcClient.left),
                            m_origin.y + m_scale.ToDevice(desc.rcClient.top),
                            m_scale.ToDevice(std::max(desc.pixels.width, 1)),
                            m_scale.ToDevice(std::max(desc.pixels.height, 1)), flags);
}

std::vector<SdlBackend::View> SdlBackend::MakeViews(const TopLevelDesc& desc) const
{
    if (!CoversScreen(desc, m_screen)) {
        View view;
        view.window = MakeDialogWindow(desc);
        view.pixels = WrapPixels(desc.pixels);
        if (view.window && view.pixels) return {view};
        if (view.pixels) SDL_FreeSurface(view.pixels);
        if (view.window) SDL_DestroyWindow(view.window);
        return {};
    }
    std::vector<View> views;
    // The desktop's own resolution on each monitor: no mode change, and
    // each window's top-left is its monitor's.
    const Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    for (std::size_t i = 0; i < m_monitors.Monitors().size(); ++i) {
        const RECT& monitor = m_monitors.Monitors()[i];
        const RECT& device = m_monitors.DeviceMonitors()[i];
        View view;
        view.offset = SDL_Point{monitor.left, monitor.top};
        const int width = monitor.right - monitor.left, height = monitor.bottom - monitor.top;
        view.window = SDL_CreateWindow(desc.title.c_str(), m_origin.x + device.left, m_origin.y + device.top,
                                       device.right - device.left, device.bottom - device.top, flags);
        if (!view.window) {
            for (View& made : views) {
                if (made.pixels) SDL_FreeSurface(made.pixels);
                SDL_DestroyWindow(made.window);
            }
            return {};
        }
        // A monitor past the pixels USER keeps shows black.
        view.pixels = WrapPixelPart(desc.pixels, SDL_Rect{monitor.left, monitor.top, width, height});
        views.push_back(view);
    }
    return views;
}

TopLevelId SdlBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    std::vector<View> views = MakeViews(desc);
    if (views.empty()) return 0;
    if (m_bOwnWait) m_xWait.Attach(views.front().window);
    const bool fullScreen = CoversScreen(desc, m_screen);
    TopLevelId owner = NewestVisible();
    SDL_Window* ownerWindow = owner && !fullScreen ? m_topLevels.at(owner).views.front().window : nullptr;
    if (!fullScreen) {
        // A window with a caption is a dialog; the desktop frames it as one.
        if (desc.bCaption) MarkAsDialog(views.front().window, ownerWindow);
        // Where the desktop knows modal windows this keeps the new one above
        // its owner; the input rule of AcceptsInput holds everywhere else.
        if (ownerWindow) SDL_SetWindowModalFor(views.front().window, ownerWindow);
    }

    TopLevelId id = SDL_GetWindowID(views.front().window);
    m_topLevels[id] = TopLevel{views, desc.bVisible, fullScreen, desc.rcWindow, desc.rcClient};
    m_order.push_back(id);
    if (desc.bVisible) {
        for (View& view : m_topLevels.at(id).views)
            SDL_ShowWindow(view.window);
        if (!fullScreen) SettleDialog(views.front().window, ownerWindow);
        RaiseNewest();
        if (fullScreen) {
            m_grab.Start(views.front().window, Now());
            m_monitorWatch.Start(views.front().window);
        }
    }
    return id;
}

void SdlBackend::FreeViews(TopLevel& topLevel)
{
    for (View& view : topLevel.views) {
        if (view.window == m_grab.Window()) {
            m_grab.Release();
            m_monitorWatch.Stop();
        }
        SDL_DestroyWindow(view.window);
        if (view.pixels) SDL_FreeSurface(view.pixels);
    }
    topLevel.views.clear();
}

void SdlBackend::DestroyTopLevel(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    // SDL puts the pointer back where it last saw it when a full-screen
    // window goes; it must have seen our own moves by then (the saver moves
    // the cursor on a click and closes at once).
    SDL_PumpEvents();
    FreeViews(found->second);
    m_topLevels.erase(found);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
    std::erase_if(m_pending, [id](const Event& event) { return event.target == id; });
    m_focus.Forget(id, Now());
    // As the platform activates the owner of a window that goes.
    RaiseNewest();
}

SdlBackend::TopLevel* SdlBackend::Find(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    return found == m_topLevels.end() ? nullptr : &found->second;
}

TopLevelId SdlBackend::OwnerOfWindow(Uint32 windowId) const
{
    if (m_topLevels.contains(windowId)) return windowId;
    for (const auto& [id, topLevel] : m_topLevels)
        for (const View& view : topLevel.views)
            if (SDL_GetWindowID(view.window) == windowId) return id;
    return 0;
}

TopLevelId SdlBackend::NewestVisible() const
{
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
        if (m_topLevels.at(*it).bVisible) return *it;
    return 0;
}

bool SdlBackend::AcceptsInput(Uint32 windowId) const
{
    if (windowId == 0) return true;  // input the desktop gave to no window in particular
    TopLevelId id = OwnerOfWindow(windowId);
    if (id == 0) return false;
    TopLevelId newest = NewestVisible();
    return newest == 0 || newest == id;
}

void SdlBackend::RaiseNewest()
{
    TopLevelId newest = NewestVisible();
    if (!newest) return;
    SDL_Window* window = m_topLevels.at(newest).views.front().window;
    SDL_RaiseWindow(window);
    // Without a window manager nobody else moves the keyboard to it, and
    // the keyboard would type nowhere once the window that had it is gone.
    std::vector<SDL_Window*> ours;
    for (const auto& [id, topLevel] : m_topLevels)
        for (const View& view : topLevel.views)
            ours.push_back(view.window);
    if (KeyboardIsOursOrNobodys(ours)) GiveKeyboardFocus(window);
}

std::optional<Event> SdlBackend::PlacementChange(TopLevelId id)
{
    TopLevel* topLevel = Find(id);
    if (!topLevel || topLevel->bFullScreen || !topLevel->bVisible) return std::nullopt;
    SDL_Window* window = topLevel->views.front().window;
    int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // No frame where the desktop names none (no window manager, or not yet).
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int width = topLevel->rcClient.right - topLevel->rcClient.left;
    const int height = topLevel->rcClient.bottom - topLevel->rcClient.top;
    const int clientLeft = m_scale.ToUser(x - m_origin.x), clientTop = m_scale.ToUser(y - m_origin.y);
    top = m_scale.SideToUser(top);
    left = m_scale.SideToUser(left);
    bottom = m_scale.SideToUser(bottom);
    right = m_scale.SideToUser(right);
    RECT client{ClampToShort(clientLeft), ClampToShort(clientTop), ClampToShort(clientLeft + width),
                ClampToShort(clientTop + height)};
    RECT frame{ClampToShort(clientLeft - left), ClampToShort(clientTop - top), ClampToShort(clientLeft + width + right),
               ClampToShort(clientTop + height + bottom)};
    if (SameRect(client, topLevel->rcClient) && SameRect(frame, topLevel->rcWindow)) return std::nullopt;
    topLevel->rcClient = client;
    topLevel->rcWindow = frame;
    Event moved;
    moved.kind = EventKind::Moved;
    moved.target = id;
    moved.rcWindow = frame;
    moved.rcClient = client;
    return moved;
}

SDL_Surface* SdlBackend::FetchSurface(View& view, bool* fresh)
{
    // SDL makes a new surface after a size change; its pixels are not ours.
    SDL_Surface* surface = SDL_GetWindowSurface(view.window);
    *fresh = view.bStale || surface != view.surface;
    view.surface = surface;
    view.bStale = surface == nullptr;
    return surface;
}

void SdlBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    TopLevel* topLevel = Find(id);
    if (!topLevel) return;
    for (View& view : topLevel->views) {
        bool fresh = false;
        SDL_Surface* surface = FetchSurface(view, &fresh);
        if (!surface || (!fresh && !view.pixels)) continue;
        std::vector<SDL_Rect> shown;
        if (fresh)
            shown = CopyAll(view.pixels, surface, m_scale.n);
        else
            shown = CopyDamage(view.pixels, surface, InView(damage, view.offset), m_scale.n);
        if (shown.empty()) continue;
        if (SDL_UpdateWindowSurfaceRects(view.window, shown.data(), static_cast<int>(shown.size())) != 0) {
            // The surface went stale under us (a size change not yet seen).
            view.bStale = true;
            Refresh(view);
        }
    }
}

void SdlBackend::Refresh(View& view)
{
    bool fresh = false;
    SDL_Surface* surface = FetchSurface(view, &fresh);
    if (!surface) return;
    if (fresh) CopyAll(view.pixels, surface, m_scale.n);
    if (SDL_UpdateWindowSurface(view.window) != 0) view.bStale = true;
}

}  // namespace backend::sdl
