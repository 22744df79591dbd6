// Activation: which top-level window is active, and the messages that tell
// windows when the program gains or loses the focus.
#include "platform/user/session_state.h"

namespace user {

namespace {

// The returned reference is to the session's live state, not a copy. Handlers run by the messages
// sent below can change it before the sending function goes on.
ActivationState& State()
{
    return CurrentSession().activation;
}

bool IsUsable(HWND window)
{
    WindowRecord* record = LookUpWindow(window);
    return record && record->bVisible && !record->bDestroying;
}

// Every top-level window hears that the program gained or lost the focus.
void TellActivateApp(BOOL active)
{
    // The list is copied because a WM_ACTIVATEAPP handler may create or destroy windows while the
    // loop runs.
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND top : tops)
        SendMessage(top, WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
}

// A window counts as its own ancestor. The climb ends at the first window that is not a child, so
// a top-level window's `parent` is not followed.
bool IsSameOrAncestor(HWND ancestor, HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (at->hwnd == ancestor) return true;
    return false;
}

}  // namespace

HWND CurrentFocus()
{
    HWND focus = State().focus;
    return IsWindow(focus) ? focus : nullptr;
}

void ChangeFocus(HWND window)
{
    ActivationState& state = State();
    HWND previous = CurrentFocus();
    if (previous == window) return;
    // The new focus is stored before WM_KILLFOCUS goes out, so a handler that asks for the focus
    // sees the new window.
    state.focus = window;
    if (previous) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The window that lost the focus may have handed it on already.
    if (window && state.focus == window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

void ActivateWindow(HWND window)
{
    ActivationState& state = State();
    if (!IsUsable(window) || (state.bProgramActive && state.active == window)) return;
    HWND previous = state.active;
    // The previous window is told while `state.active` still names it; the new one is stored only
    // after these messages.
    if (previous && previous != window) {
        SendMessage(previous, WM_NCACTIVATE, FALSE, 0);
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
    }
    if (!state.bProgramActive) {
        // Set before the broadcast, so a handler that activates a window does not start a second
        // one.
        state.bProgramActive = true;
        TellActivateApp(TRUE);
    }
    state.active = state.lastActive = window;
    SendMessage(window, WM_NCACTIVATE, TRUE, 0);
    SendMessage(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    // A window that did not put the focus into itself while activated gets it.
    if (state.active == window && !IsSameOrAncestor(window, state.focus)) ChangeFocus(window);
}

void ActivateProgram()
{
    ActivationState& state = State();
    if (state.bProgramActive) return;
    // `lastActive` outlives DeactivateProgram, which clears only `active`, so the program comes
    // back to the window it left. If that one is hidden or gone, the list is searched from its
    // end.
    HWND target = IsUsable(state.lastActive) ? state.lastActive : nullptr;
    const std::vector<HWND>& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); !target && it != tops.rend(); ++it)
        if (IsUsable(*it)) target = *it;
    if (target) {
        ActivateWindow(target);
        return;
    }
    // With no usable window the program still counts as active, and a later ActivateWindow will
    // not repeat the broadcast.
    state.bProgramActive = true;
    TellActivateApp(TRUE);
}

void DeactivateProgram()
{
    ActivationState& state = State();
    if (!state.bProgramActive) return;
    // Kept because the state is cleared before the messages go out.
    HWND was = state.active;
    state.bProgramActive = false;
    state.active = nullptr;
    ChangeFocus(nullptr);
    if (was) {
        SendMessage(was, WM_NCACTIVATE, FALSE, 0);
        SendMessage(was, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    TellActivateApp(FALSE);
}

// Sends no messages and picks no successor; true means the window was the active one.
bool ForgetActiveWindow(HWND window)
{
    ActivationState& state = State();
    if (state.lastActive == window) state.lastActive = nullptr;
    if (state.focus == window) state.focus = nullptr;
    if (state.active != window) return false;
    state.active = nullptr;
    return true;
}

HWND FocusWindow()
{
    const ActivationState& state = State();
    if (IsWindow(state.focus)) return state.focus;
    return IsWindow(state.active) ? state.active : nullptr;
}

}  // namespace user

HWND GetActiveWindow()
{
    return user::State().active;
}
