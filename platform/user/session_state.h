// Everything USER keeps while a session runs, in one object: the backend and
// the program's resources it started with, the queue, the windows and their
// classes, activation, input, the cursor and the timers. A session starts
// with a fresh object and drops it whole when it ends, so nothing one session
// did reaches the next. Internal to USER.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

struct ActivationState {
    bool bProgramActive = false;
    HWND active = nullptr;
    HWND lastActive = nullptr;  // activated again when the program gets the focus back
    HWND focus = nullptr;
};

struct Click {
    HWND window = nullptr;
    backend::MouseButton button = backend::MouseButton::Left;
    std::uint64_t time = 0;
    POINT pt{0, 0};
};

struct MouseState {
    WPARAM buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held
    std::optional<Click> lastClick;
    // While a window holds the capture, mouse messages go to it wherever the
    // cursor is. A handle stays unique after its window is gone, so a dead
    // holder simply holds nothing.
    HWND capture = nullptr;
};

struct CursorState {
    HCURSOR cursor = nullptr;
    int nShowCount = 0;
};

struct Timer {
    HWND window;
    UINT id;
    std::uint64_t intervalMs;
    TIMERPROC proc;
    std::uint64_t due;
};

struct Session {
    QueueState queue;
    HandleTable<WindowRecord> windows;
    std::vector<HWND> topLevels;      // the bottom of the z-order first
    std::deque<ClassRecord> classes;  // a deque keeps each record where it is, so windows may point at their class
    ActivationState activation;
    MouseState mouse;
    unsigned keyModifiers = 0;  // backend::Modifier bits of the last key event
    CursorState cursor;
    std::vector<Timer> timers;
};

// The session that runs; outside one, an empty session without a backend.
Session& CurrentSession();

}  // namespace user
