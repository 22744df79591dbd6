// The hack backend's state, shared by its window (hack_backend.cpp) and its
// events (hack_events.cpp). Private to the backend.
#pragma once

#include <X11/Xlib.h>
// X.h names a constant CursorShape; the backend's struct of that name wins.
#undef CursorShape

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/backend/backend.h"
#include "platform/backend/display_scale.h"
#include "platform/backend/end_signals.h"
#include "platform/backend/reset_signal.h"
#include "platform/backend/x11/display_wait.h"
#include "platform/backend/x11/image_sender.h"

namespace backend::x11 {

class HackBackend final : public Backend {
public:
    HackBackend(Display* display, Window window, const XWindowAttributes& attributes, const PixelLayout& layout,
                int scale);
    ~HackBackend() override;
    HackBackend(const HackBackend&) = delete;
    HackBackend& operator=(const HackBackend&) = delete;

    // USER's screen: the window's size over the scale.
    SIZE ScreenSize() const override { return m_scale.ToUser(m_windowSize); }
    int Scale() const override { return m_scale.n; }

    TopLevelId CreateTopLevel(const TopLevelDesc& desc) override;
    void DestroyTopLevel(TopLevelId id) override { m_topLevels.erase(id); }
    void Present(TopLevelId id, std::span<const RECT> damage) override;

    bool NextEvent(Event& event, std::uint64_t timeoutMs) override;
    std::uint64_t Now() const override;

    // The daemon owns the pointer: its shape, its visibility and its place.
    void SetCursorShape(const CursorShape*) override {}
    void ShowCursor(bool) override {}
    POINT CursorPos() const override { return POINT{0, 0}; }
    void SetCursorPos(POINT) override {}

    bool SignalsReady() const { return m_signals.Ready(); }
    // Asks the server for the window's size changes, exposures and end;
    // false when the window is already gone (hack_events.cpp).
    bool Watch();

private:
    struct TopLevel {
        RECT rcClient;
        PixelBuffer pixels;
        bool bVisible;
        // Nothing of it was put on the window yet, which still shows what
        // it showed before (the daemon's picture, or ours at the size before).
        bool bShown = false;
    };

    // The window (hack_backend.cpp).
    void Show(const TopLevel& topLevel, const RECT& screenRect);
    // Covers the part of the window that the top-level shows with black.
    void Blacken(const TopLevel& topLevel);
    // The part of the screen that the top-level shows.
    RECT ShownPart(const TopLevel& topLevel, const RECT& screenRect) const;

    // Events (hack_events.cpp).
    std::optional<int> EndStatus();
    void Take(const XEvent& raw);
    bool Resized(SIZE windowSize, Event& event);

    Display* m_display;
    Window m_window;
    std::optional<ImageSender> m_sender;  // let go of before the display closes
    GC m_gc = nullptr;
    DisplayScale m_scale;
    std::chrono::steady_clock::time_point m_start;
    EndSignals m_signals;
    ResetSignal m_reset;  // a locker's SIGUSR1 starts the saver again from the beginning
    // The connection, the end signals and the reset signal, in that order.
    DisplayWait m_wait;
    static constexpr std::size_t kSignalsWatched = 1, kResetWatched = 2;
    std::optional<int> m_ended;
    // The window's newest size, followed once it has held for kSizeSettleMs.
    static constexpr std::uint64_t kSizeSettleMs = 200;
    std::optional<SIZE> m_pendingSize;
    SIZE m_windowSize{0, 0};  // in the window's pixels, as last followed
    std::uint64_t m_followSizeAt = 0;

    std::map<TopLevelId, TopLevel> m_topLevels;
    TopLevelId m_nextId = 1;
};

// The side of a window as the platform's: 1 to 32767.
std::int16_t ToSide(int value);

// From now on an X error that says the window is gone is noted for the
// window given, and WindowGone() tells it (hack_events.cpp).
void WatchForWindowErrors(Window window);
bool WindowGone();
void StopWatchingWindowErrors();

}  // namespace backend::x11
