// The backend for a real desktop, over SDL2.
//
// A top-level without a caption whose client area covers the whole screen
// from its top-left (the saver's popup) becomes a full-screen desktop window,
// always on top; every other top-level an ordinary window of its client
// size at its place, titled with its caption.
// Top-levels are modal in the order they were made: while a newer visible
// one is open, input to the older ones is dropped and the newer one raised.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/sdl/cursor_image.h"
#include "platform/backend/sdl/program_focus.h"
#include "platform/backend/sdl/warp_filter.h"

namespace backend::sdl {

// The backend on the display SDL finds; null, with
// "cannot open a display: <why>", when there is none.
std::unique_ptr<Backend> OpenSdlBackend(std::string* error);

class SdlBackend final : public Backend {
public:
    // SDL's video is running; bounds are the screen's place on the desktop.
    explicit SdlBackend(const SDL_Rect& bounds);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SIZE ScreenSize() const override;

    TopLevelId CreateTopLevel(const TopLevelDesc& desc) override;
    void DestroyTopLevel(TopLevelId id) override;
    void Present(TopLevelId id, std::span<const RECT> damage) override;

    bool NextEvent(Event& event, std::uint64_t timeoutMs) override;
    std::uint64_t Now() const override;

    void SetCursorShape(const CursorShape* shape) override;
    void ShowCursor(bool visible) override;
    POINT CursorPos() const override;
    void SetCursorPos(POINT pt) override;

private:
    struct TopLevel {
        SDL_Window* window = nullptr;
        SDL_Surface* pixels = nullptr;   // over USER's buffer
        SDL_Surface* surface = nullptr;  // the window's, as last fetched
        bool bStale = true;              // the window surface must be fetched and filled again
        bool bVisible = false;
    };

    // Top-levels (sdl_windows.cpp).
    SDL_Window* MakeWindow(const TopLevelDesc& desc) const;
    bool IsFullScreen(const TopLevelDesc& desc) const;
    TopLevel* Find(TopLevelId id);
    TopLevelId NewestVisible() const;
    bool AcceptsInput(TopLevelId id) const;
    void RaiseNewest();
    void Refresh(TopLevel& topLevel);
    SDL_Surface* FetchSurface(TopLevel& topLevel, bool* fresh);

    // Events (sdl_events.cpp).
    bool Translate(const SDL_Event& raw, Event& event);
    bool TranslateMotion(const SDL_MouseMotionEvent& motion, Event& event);
    bool TranslateButton(const SDL_MouseButtonEvent& button, Event& event);
    bool TranslateKey(const SDL_KeyboardEvent& key, Event& event);
    bool TranslateText(const SDL_TextInputEvent& text, Event& event);
    bool TranslateWindowEvent(const SDL_WindowEvent& change, Event& event);
    bool WaitRaw(SDL_Event* raw, std::uint64_t until);
    std::optional<POINT> ScreenPoint(Uint32 windowId, int x, int y) const;

    // A position on the desktop as a point of the screen, kept on it.
    POINT OnScreen(int desktopX, int desktopY) const;

    // The cursor (sdl_cursor.cpp).
    void ApplyCursorVisibility();
    void FreeCursor();

    std::uint64_t m_start = 0;
    SDL_Point m_origin{0, 0};  // where the screen's (0, 0) lies on the desktop
    SIZE m_screen{0, 0};

    std::map<TopLevelId, TopLevel> m_topLevels;
    std::vector<TopLevelId> m_order;  // oldest first

    ProgramFocus m_focus;
    WarpFilter m_warps;
    POINT m_ptCursor{0, 0};  // where the last motion or our last move put it

    SDL_Cursor* m_cursor = nullptr;
    CursorBits m_cursorBits;  // what m_cursor shows
    POINT m_cursorHotSpot{0, 0};
    bool m_bShapeBlank = false;
    bool m_bCursorShown = true;
    bool m_bSdlCursorShown = true;
};

}  // namespace backend::sdl
