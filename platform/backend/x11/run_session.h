// The run backend's state, shared by its windows (run_backend.cpp) and its
// events (run_events.cpp). Private to the backend.
#pragma once

#include <X11/Xlib.h>
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/end_signals.h"
#include "platform/backend/monitor_layout.h"
#include "platform/backend/program_focus.h"
#include "platform/backend/warp_filter.h"
#include "platform/backend/x11/display_wait.h"
#include "platform/backend/x11/image_sender.h"
#include "platform/backend/x11/randr_requests.h"

namespace backend::x11 {

class RunBackend final : public Backend {
public:
    // The monitors are laid out at the scale the backend shows them at.
    RunBackend(Display* display, const XWindowAttributes& root, const PixelLayout& layout,
               const MonitorLayout& monitors, const std::optional<RandrCodes>& randr);
    ~RunBackend() override;
    RunBackend(const RunBackend&) = delete;
    RunBackend& operator=(const RunBackend&) = delete;

    SIZE ScreenSize() const override { return m_monitors.ScreenSize(); }
    RECT MonitorAt(POINT pt) const override { return m_monitors.MonitorAt(pt); }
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
    // One X window showing a top-level's pixels, or (one per monitor) the
    // part of them its monitor shows.
    struct View {
        Window window = 0;
        POINT offset{0, 0};  // the view's top-left in the top-level's pixels
        int width = 0;       // device pixels
        int height = 0;
        // Nothing but black was put on it yet: it shows its black background.
        bool bOnlyBlack = true;
    };
    struct TopLevel {
        std::vector<View> views;
        PixelBuffer pixels;
        bool bFullScreen = false;
    };

    View MakeView(const RECT& desktopRect, POINT offset, bool fullScreen, const std::string& title);
    void Show(const TopLevel& topLevel, const View& view, RECT rect);
    // Shows the rows of `rect` that are not black: where the view shows black already.
    void ShowOverBlack(const TopLevel& topLevel, const View& view, const RECT& rect);
    void ApplyCursor();
    TopLevelId OwnerOf(Window window) const;
    const View* FindView(Window window) const;

    // Staying on top (run_backend.cpp): a window of another client mapped,
    // raised or restacked after the saver's, or one that hides part of them,
    // has the full-screen windows raised again, once for a burst of events
    // and at most every kRaiseEveryMs, so that a client that raises its own
    // window in turn does not start a busy race.
    void NoteStacking(const XEvent& raw);
    void RaiseAgainIfDue(std::uint64_t now);
    std::optional<std::uint64_t> RaiseDeadline() const;

    // Input (run_events.cpp).
    bool Translate(const XEvent& raw, Event& event);
    bool TranslateKey(const XKeyEvent& key, Event& event);
    bool TranslateButton(const XButtonEvent& button, Event& event);
    bool TranslateMotion(const XMotionEvent& motion, Event& event);
    bool TranslateFocus(const XFocusChangeEvent& change, Event& event);
    bool IsMonitorChange(const XEvent& raw) const;
    POINT OnScreen(int desktopX, int desktopY) const;

    // The grab (run_events.cpp): tried once the first picture has been
    // sent, so that its two round trips come after it (or when the run first
    // waits, should no picture come), then every 50 ms for a second while
    // another program holds what is missing.
    void StartGrab(Window window);
    void BeginGrabIfDue();
    void RetryGrab(std::uint64_t now);
    void ReleaseGrab();
    std::optional<std::uint64_t> GrabDeadline() const;

    Display* m_display;
    Window m_root;
    Visual* m_visual;
    int m_depth;
    GC m_gc = nullptr;
    std::optional<ImageSender> m_sender;  // let go of before the display closes
    MonitorLayout m_monitors;
    DisplayScale m_scale;
    std::optional<RandrCodes> m_randr;  // without RandR, none
    std::uint64_t m_start;

    std::map<TopLevelId, TopLevel> m_topLevels;
    TopLevelId m_nextId = 1;
    std::deque<Event> m_pending;
    std::optional<int> m_endCode;
    bool m_bRaiseDue = false;  // another window may stand above the saver's
    std::uint64_t m_nextRaiseAt = 0;
    EndSignals m_signals;  // SIGTERM, SIGINT and SIGHUP end the run as a key does, with status 0
    // The connection and, in place kSignalsWatched, the end signals.
    DisplayWait m_wait;
    static constexpr std::size_t kSignalsWatched = 1;
    ProgramFocus m_focus;
    WarpFilter m_warps;

    Window m_grabWindow = 0;
    bool m_bKeyboardGrabbed = false;
    bool m_bPointerGrabbed = false;
    std::uint64_t m_grabGiveUpAt = 0;
    std::uint64_t m_nextGrabTry = 0;
    bool m_bGrabAwaitsPicture = false;

    // Where the pointer is: every message asks, so it is followed through
    // the events and asked of the server only while the pointer is not ours
    // (no grab), at most every kPointerAskEveryMs.
    static constexpr std::uint64_t kPointerAskEveryMs = 50;
    POINT AskPointer() const;
    mutable POINT m_ptCursor{0, 0};
    mutable std::optional<std::uint64_t> m_pointerAskedAt;

    Cursor m_invisibleCursor = 0;
    bool m_bCursorShown = true;
    bool m_bShapeBlank = false;
};

}  // namespace backend::x11
