// Top-level windows: making them, showing their pixels, and the order that
// makes the newest one modal.
#include <algorithm>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/surface_copy.h"

namespace backend::sdl {

// A popup over the whole screen, its pixels from the screen's top-left on
// (pixels past the screen's edges are not shown).
bool SdlBackend::IsFullScreen(const TopLevelDesc& desc) const
{
    const RECT& rc = desc.rcClient;
    return !desc.bCaption && rc.left == 0 && rc.top == 0 && rc.right >= m_screen.cx && rc.bottom >= m_screen.cy;
}

SDL_Window* SdlBackend::MakeWindow(const TopLevelDesc& desc) const
{
    Uint32 flags = desc.bVisible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (IsFullScreen(desc)) {
        // The desktop's own resolution: no mode change, and the client's
        // top-left is the screen's.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
        return SDL_CreateWindow(desc.title.c_str(), m_origin.x, m_origin.y, m_screen.cx, m_screen.cy, flags);
    }
    if (!desc.bCaption) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.bTopmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL places the client area; the desktop adds its own frame around it.
    return SDL_CreateWindow(desc.title.c_str(), m_origin.x + desc.rcClient.left, m_origin.y + desc.rcClient.top,
                            std::max(desc.pixels.width, 1), std::max(desc.pixels.height, 1), flags);
}

TopLevelId SdlBackend::CreateTopLevel(const TopLevelDesc& desc)
{
    SDL_Surface* pixels = WrapPixels(desc.pixels);
    if (!pixels) return 0;
    SDL_Window* window = MakeWindow(desc);
    if (!window) {
        SDL_FreeSurface(pixels);
        return 0;
    }
    TopLevelId owner = NewestVisible();
    // Where the desktop knows modal windows this keeps the new one above its
    // owner; the input rule of AcceptsInput holds everywhere else.
    if (owner != 0 && !IsFullScreen(desc)) SDL_SetWindowModalFor(window, m_topLevels.at(owner).window);

    TopLevelId id = SDL_GetWindowID(window);
    m_topLevels[id] = TopLevel{window, pixels, nullptr, true, desc.bVisible};
    m_order.push_back(id);
    if (desc.bVisible) SDL_RaiseWindow(window);
    return id;
}

void SdlBackend::DestroyTopLevel(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    if (found == m_topLevels.end()) return;
    // SDL puts the pointer back where it last saw it when a full-screen
    // window goes; it must have seen our own moves by then (the saver moves
    // the cursor on a click and closes at once).
    SDL_PumpEvents();
    SDL_DestroyWindow(found->second.window);
    SDL_FreeSurface(found->second.pixels);
    m_topLevels.erase(found);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), id), m_order.end());
    m_focus.Forget(id, Now());
    // As the platform activates the owner of a window that goes.
    RaiseNewest();
}

SdlBackend::TopLevel* SdlBackend::Find(TopLevelId id)
{
    auto found = m_topLevels.find(id);
    return found == m_topLevels.end() ? nullptr : &found->second;
}

TopLevelId SdlBackend::NewestVisible() const
{
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
        if (m_topLevels.at(*it).bVisible) return *it;
    return 0;
}

bool SdlBackend::AcceptsInput(TopLevelId id) const
{
    if (id == 0) return true;  // input the desktop gave to no window in particular
    if (!m_topLevels.contains(id)) return false;
    TopLevelId newest = NewestVisible();
    return newest == 0 || newest == id;
}

void SdlBackend::RaiseNewest()
{
    if (TopLevelId newest = NewestVisible()) SDL_RaiseWindow(m_topLevels.at(newest).window);
}

SDL_Surface* SdlBackend::FetchSurface(TopLevel& topLevel, bool* fresh)
{
    // SDL makes a new surface after a size change; its pixels are not ours.
    SDL_Surface* surface = SDL_GetWindowSurface(topLevel.window);
    *fresh = topLevel.bStale || surface != topLevel.surface;
    topLevel.surface = surface;
    topLevel.bStale = surface == nullptr;
    return surface;
}

void SdlBackend::Present(TopLevelId id, std::span<const RECT> damage)
{
    TopLevel* topLevel = Find(id);
    if (!topLevel) return;
    bool fresh = false;
    SDL_Surface* surface = FetchSurface(*topLevel, &fresh);
    if (!surface) return;
    std::vector<SDL_Rect> shown =
        fresh ? CopyAll(topLevel->pixels, surface) : CopyDamage(topLevel->pixels, surface, damage);
    if (shown.empty()) return;
    if (SDL_UpdateWindowSurfaceRects(topLevel->window, shown.data(), static_cast<int>(shown.size())) != 0) {
        // The surface went stale under us (a size change not yet seen).
        topLevel->bStale = true;
        Refresh(*topLevel);
    }
}

void SdlBackend::Refresh(TopLevel& topLevel)
{
    bool fresh = false;
    SDL_Surface* surface = FetchSurface(topLevel, &fresh);
    if (!surface) return;
    if (fresh) CopyAll(topLevel.pixels, surface);
    if (SDL_UpdateWindowSurface(topLevel.window) != 0) topLevel.bStale = true;
}

}  // namespace backend::sdl
