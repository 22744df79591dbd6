// Mouse input: the window under the cursor, mouse messages in its client
// coordinates, double clicks and the mouse capture; and the backend events
// handed out by kind.
#include <cstdlib>

#include "platform/user/session_state.h"

namespace user {

namespace {

// A second press within this time and distance of the first one is a double click.
constexpr std::uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 2;

MouseState& Mouse()
{
    return CurrentSession().mouse;
}

bool Contains(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The deepest showing child of `record` whose client area holds the point
// (client coordinates of `record`); `record` itself when none does.
WindowRecord* ChildAt(WindowRecord* record, int x, int y)
{
    for (HWND child : record->children) {
        WindowRecord* candidate = LookUpWindow(child);
        if (!candidate || !candidate->bVisible || candidate->bDestroying) continue;
        int cx = x - candidate->rcWindow.left - candidate->insets.left;
        int cy = y - candidate->rcWindow.top - candidate->insets.top;
        if (Contains(RECT{0, 0, static_cast<std::int16_t>(candidate->ClientWidth()),
                          static_cast<std::int16_t>(candidate->ClientHeight())},
                     cx, cy))
            return ChildAt(candidate, cx, cy);
    }
    return record;
}

// The window whose client area is under a screen point, top-most first.
WindowRecord* WindowAtScreenPoint(POINT pt)
{
    const std::vector<HWND>& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowRecord* top = LookUpWindow(*it);
        if (!top || !top->bVisible || top->bDestroying) continue;
        if (!Contains(top->rcWindow, pt.x, pt.y)) continue;
        POINT origin = ScreenOrigin(*top);
        int x = pt.x - origin.x, y = pt.y - origin.y;
        if (!Contains(RECT{0, 0, static_cast<std::int16_t>(top->ClientWidth()),
                           static_cast<std::int16_t>(top->ClientHeight())},
                      x, y))
            return nullptr;  // the frame or caption: no client message
        return ChildAt(top, x, y);
    }
    return nullptr;
}

// The window that holds the mouse capture gets every mouse message; otherwise
// the one under the cursor. A disabled window, or one inside a disabled
// window, gets none.
WindowRecord* MouseTarget(POINT pt)
{
    WindowRecord* target = LookUpWindow(CaptureWindow());
    if (!target) target = WindowAtScreenPoint(pt);
    return target && IsEnabledWithAncestors(target->hwnd) ? target : nullptr;
}

WPARAM KeyFlags()
{
    unsigned modifiers = HeldModifiers();
    return Mouse().buttons | ((modifiers & backend::kModShift) ? MK_SHIFT : 0) |
           ((modifiers & backend::kModCtrl) ? MK_CONTROL : 0);
}

void QueueMouseMessage(WindowRecord* target, UINT message, POINT screen)
{
    POINT origin = ScreenOrigin(*target);
    LPARAM position = MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
    Queue().input.push_back(MakeMessage(target->hwnd, message, KeyFlags(), position));
}

WPARAM ButtonFlag(backend::MouseButton button)
{
    switch (button) {
        case backend::MouseButton::Left:
            return MK_LBUTTON;
        case backend::MouseButton::Right:
            return MK_RBUTTON;
        default:
            return MK_MBUTTON;
    }
}

// WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN; +1 the release, +2 the double click.
UINT ButtonDownMessage(backend::MouseButton button)
{
    switch (button) {
        case backend::MouseButton::Left:
            return WM_LBUTTONDOWN;
        case backend::MouseButton::Right:
            return WM_RBUTTONDOWN;
        default:
            return WM_MBUTTONDOWN;
    }
}

bool IsDoubleClick(const WindowRecord& target, const backend::Event& event)
{
    const std::optional<Click>& last = Mouse().lastClick;
    return (target.pClass->wc.style & CS_DBLCLKS) && last && last->window == target.hwnd &&
           last->button == event.button && Now() - last->time <= kDoubleClickMs &&
           std::abs(last->pt.x - event.pt.x) <= kDoubleClickDistance &&
           std::abs(last->pt.y - event.pt.y) <= kDoubleClickDistance;
}

void HandleButtonEvent(const backend::Event& event)
{
    MouseState& mouse = Mouse();
    if (event.bDown)
        mouse.buttons |= ButtonFlag(event.button);
    else
        mouse.buttons &= ~ButtonFlag(event.button);
    WindowRecord* target = MouseTarget(event.pt);
    if (!target) return;
    UINT message = ButtonDownMessage(event.button);
    if (!event.bDown) {
        message += 1;
    } else if (IsDoubleClick(*target, event)) {
        message += 2;
        mouse.lastClick.reset();  // a third press starts over
    } else {
        mouse.lastClick = Click{target->hwnd, event.button, Now(), event.pt};
    }
    QueueMouseMessage(target, message, event.pt);
}

// The top-level window a close request names, or the active one.
HWND CloseTarget(backend::TopLevelId id)
{
    if (id != 0)
        for (HWND top : TopLevelWindows())
            if (WindowRecord* record = LookUpWindow(top); record && record->topLevel == id) return top;
    return GetActiveWindow();
}

}  // namespace

void HandleBackendEvent(const backend::Event& event)
{
    switch (event.kind) {
        case backend::EventKind::MouseMove:
            if (WindowRecord* target = MouseTarget(event.pt)) QueueMouseMessage(target, WM_MOUSEMOVE, event.pt);
            break;
        case backend::EventKind::MouseButton:
            HandleButtonEvent(event);
            break;
        case backend::EventKind::Key:
            HandleKeyEvent(event);
            break;
        case backend::EventKind::Text:
            HandleTextEvent(event);
            break;
        case backend::EventKind::Activate:
            ActivateProgram();
            break;
        case backend::EventKind::Deactivate:
            DeactivateProgram();
            break;
        case backend::EventKind::Close:
            if (HWND target = CloseTarget(event.target); target && IsEnabledWithAncestors(target))
                Queue().input.push_back(MakeMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0));
            break;
        case backend::EventKind::End:
            Queue().endStatus = event.exitCode;
            break;
        case backend::EventKind::ScreenResized:
            FollowScreenSize(event.previousScreen);
            break;
        case backend::EventKind::Moved:
            FollowDesktopPlacement(event);
            break;
    }
}

HWND CaptureWindow()
{
    const HWND holder = CurrentSession().mouse.capture;
    return IsWindow(holder) ? holder : nullptr;
}

void SetCaptureWindow(HWND window)
{
    CurrentSession().mouse.capture = IsWindow(window) ? window : nullptr;
}

void ReleaseCaptureWindow(HWND window)
{
    HWND& holder = CurrentSession().mouse.capture;
    if (holder == window) holder = nullptr;
}

}  // namespace user
