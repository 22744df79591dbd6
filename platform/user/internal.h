// What the families of USER operations share with each other: the queue, the
// backend of the session, activation, timers and paint delivery. Internal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/backend/backend.h"
#include "platform/user/resource_types.h"
#include "platform/user/user.h"

namespace user {

struct WindowRecord;

struct QueueState {
    backend::Backend* pBackend = nullptr;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool bQuit = false;
    int nQuitCode = 0;
    std::optional<int> endStatus;  // the backend ended the program
    const ResourceTable* pProgramResources = nullptr;
};

QueueState& Queue();
backend::Backend* CurrentBackend();
std::uint64_t Now();
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A top-level's client pixels and the backend's surface for them, made anew
// for the record's present size.
bool MakeTopLevelSurface(WindowRecord& record);
// The screen changed size: the top-level windows that covered the old
// screen grow or shrink with it (screen_resize.cpp).
void FollowScreenSize(SIZE previous);

// Input: turns one backend event into input messages (or, for activation,
// sends the activation messages at once).
void HandleBackendEvent(const backend::Event& event);
// The keyboard's part, in keyboard.cpp.
void HandleKeyEvent(const backend::Event& event);
void HandleTextEvent(const backend::Event& event);
unsigned HeldModifiers();  // backend::Modifier bits of the last key event

// A top-level the desktop placed, moved or framed: its record follows the
// Moved event, so hit-testing and positions match what the user sees.
void FollowDesktopPlacement(const backend::Event& event);

// The monitor that holds the cursor, in screen coordinates: the one the user
// is looking at, where new dialogs open.
RECT MonitorOfCursor();

// Activation.
void ActivateWindow(HWND window);
void ActivateProgram();
void DeactivateProgram();
bool ForgetActiveWindow(HWND window);  // true when the window was the active one
HWND FocusWindow();
// The focus itself: null when no window has it. ChangeFocus moves it, sending
// WM_KILLFOCUS to the window that loses it and WM_SETFOCUS to the one that gets it.
HWND CurrentFocus();
void ChangeFocus(HWND window);

// The text a window keeps for itself: what DefWindowProc does with WM_SETTEXT,
// WM_GETTEXT and WM_GETTEXTLENGTH.
LRESULT StoreWindowText(HWND window, LPCSTR text);
LRESULT CopyWindowText(HWND window, LPSTR buffer, WPARAM bufferSize);
LRESULT WindowTextLength(HWND window);
// Copies as much of `text` as fits into bufferSize - 1 bytes without cutting
// a character, terminates it and returns the bytes copied; 0 (and nothing
// written) for a null buffer or a size of 0. Every WM_GETTEXT answers this way.
std::size_t CopyTextToBuffer(std::string_view text, char* buffer, std::size_t bufferSize);

// Timers.
std::optional<std::uint64_t> NextTimerDue();
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);
void KillWindowTimers(HWND window);

// Painting.
HWND FindWindowToPaint(HWND filter);
// Sends WM_PAINT and shows what it drew; a window that does not paint is
// validated, so an unpainted window never asks again and again.
void DeliverPaint(HWND window);

// A child window managed by another control (child_window.cpp): moved to
// rcWindow (its parent's client coordinates), shown or hidden, raised to the
// top of its siblings.
void MoveChildWindow(HWND child, const RECT& rcWindow);
void ShowChildWindow(HWND child, bool show);
void RaiseChildWindow(HWND child);

// Paints a framed top-level's caption bar (caption.cpp), active or not; a
// window without a caption has none.
void PaintCaption(WindowRecord& record, bool active);

// Enabled, and inside no disabled window: a window that may take input.
bool IsEnabledWithAncestors(HWND window);

// The mouse capture: while a window holds it, mouse messages go to it wherever
// the cursor is (a pressed button or a selecting edit field keeps track of the
// mouse). Null when no live window holds it.
HWND CaptureWindow();
void SetCaptureWindow(HWND window);
void ReleaseCaptureWindow(HWND window);  // only when that window holds it

}  // namespace user
