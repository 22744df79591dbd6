// The backend for a real desktop, over SDL2.
//
// The screen is the bounding rectangle of every monitor. A top-level without
// a caption whose client area covers the whole screen from its top-left (the
// saver's popup) becomes one full-screen desktop window on each monitor,
// always on top, each showing its part of the pixels; while it is shown the
// keyboard and the pointer are grabbed. Every other top-level is a dialog
// window of its client size at its place, titled with its caption.
// Top-levels are modal in the order they were made: while a newer visible
// one is open, input to the older ones is dropped and the newer one raised
// and given the keyboard. Each of USER's pixels shows as scale x scale of
// the desktop's (the asked scale, else the desktop's own), and input comes
// back in USER's pixels.
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/cursor_image.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/monitor_layout.h"
#include "platform/backend/program_focus.h"
#include "platform/backend/sdl/end_signal_watch.h"
#include "platform/backend/sdl/input_grab.h"
#include "platform/backend/sdl/monitor_watch.h"
#include "platform/backend/sdl/x11_event_wait.h"
#include "platform/backend/warp_filter.h"

namespace backend::sdl {

// The backend on the display SDL finds; null, with
// "cannot open a display: <why>", when there is none, and with a line saying
// so for a display of fewer than 15 bits a pixel.
// A scale of none asks the desktop.
std::unique_ptr<Backend> OpenSdlBackend(std::string* error, std::optional<int> scale = 1);

// The monitors SDL knows now, at the scale; none when it knows of none with an area.
std::optional<MonitorLayout> DesktopMonitors(int scale);

class SdlBackend final : public Backend {
public:
    // SDL's video is running; the layout is the desktop's monitors.
    explicit SdlBackend(const MonitorLayout& monitors);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    SIZE ScreenSize() const override;
    RECT MonitorAt(POINT pt) const override;
    int Scale() const override { return m_scale.n; }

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
    // One native window showing a top-level's pixels, or (one per monitor)
    // the part of them its monitor shows.
    struct View {
        SDL_Window* window = nullptr;
        SDL_Surface* pixels = nullptr;   // over USER's buffer, from offset on; null where it shows none
        SDL_Surface* surface = nullptr;  // the window's, as last fetched
        SDL_Point offset{0, 0};          // the view's top-left in the top-level's pixels
        bool bStale = true;              // the window surface must be fetched and filled again
    };
    struct TopLevel {
        std::vector<View> views;  // the first one's window id names the top-level
        bool bVisible = false;
        bool bFullScreen = false;
        RECT rcWindow{0, 0, 0, 0};  // where USER was last told it is
        RECT rcClient{0, 0, 0, 0};
    };

    // Top-levels (sdl_windows.cpp).
    std::vector<View> MakeViews(const TopLevelDesc& desc) const;
    SDL_Window* MakeDialogWindow(const TopLevelDesc& desc) const;
    TopLevel* Find(TopLevelId id);
    // The top-level a native window belongs to; 0 for none.
    TopLevelId OwnerOfWindow(Uint32 windowId) const;
    TopLevelId NewestVisible() const;
    // Whether input to the native window may reach the program.
    bool AcceptsInput(Uint32 windowId) const;
    void RaiseNewest();
    void Refresh(View& view);
    SDL_Surface* FetchSurface(View& view, bool* fresh);
    void FreeViews(TopLevel& topLevel);
    // A Moved event when the desktop shows the top-level elsewhere than USER
    // was last told.
    std::optional<Event> PlacementChange(TopLevelId id);

    // Events (sdl_events.cpp).
    bool Translate(const SDL_Event& raw, Event& event);
    bool TranslateMotion(const SDL_MouseMotionEvent& motion, Event& event);
    bool TranslateButton(const SDL_MouseButtonEvent& button, Event& event);
    bool TranslateKey(const SDL_KeyboardEvent& key, Event& event);
    bool TranslateText(const SDL_TextInputEvent& text, Event& event);
    bool TranslateWindowEvent(const SDL_WindowEvent& change, Event& event);
    bool TranslateMonitorChange(const SDL_SysWMmsg& message, Event& event);
    // The next of SDL's events before `until`; false when none came (or an
    // end signal did).
    bool WaitRaw(SDL_Event* raw, std::uint64_t until);
    bool WaitInSdl(SDL_Event* raw, std::uint64_t until);
    std::optional<POINT> ScreenPoint(Uint32 windowId, int x, int y) const;

    // A position on the desktop as a point of the screen, kept on it.
    POINT OnScreen(int desktopX, int desktopY) const;

    // The cursor (sdl_cursor.cpp).
    void ApplyCursorVisibility();
    void FreeCursor();

    std::uint64_t m_start = 0;
    MonitorLayout m_monitors;
    DisplayScale m_scale;
    SDL_Point m_origin{0, 0};  // where the screen's (0, 0) lies on the desktop
    SIZE m_screen{0, 0};

    std::map<TopLevelId, TopLevel> m_topLevels;
    std::vector<TopLevelId> m_order;  // oldest first
    std::deque<Event> m_pending;      // events to hand out before the next of SDL's
    std::optional<int> m_endCode;     // the program was ended with it

    ProgramFocus m_focus;
    InputGrab m_grab;
    MonitorWatch m_monitorWatch;  // while the saver covers the monitors
    EndSignalWatch m_endSignals;  // SIGTERM, SIGINT and SIGHUP end the program with status 0
    bool m_bOwnWait = false;      // on X11 the backend waits itself, never in SDL (x11_event_wait.h)
    X11EventWait m_xWait;
    WarpFilter m_warps;
    POINT m_ptCursor{0, 0};                // where the last motion or our last move put it
    SDL_Keycode m_lastKey = SDLK_UNKNOWN;  // the key pressed since the last text, if no modifier
    unsigned m_heldModifiers = 0;          // as the last key event had them

    SDL_Cursor* m_cursor = nullptr;
    CursorBits m_cursorBits;  // what m_cursor shows
    POINT m_cursorHotSpot{0, 0};
    bool m_bShapeBlank = false;
    bool m_bCursorShown = true;
    bool m_bSdlCursorShown = true;
};

}  // namespace backend::sdl
