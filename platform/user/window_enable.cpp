// Enabling and disabling windows. A disabled window takes no input: the modal
// loops drop what is meant for it, and it gives up the focus.
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"
#include "platform/user/window_record.h"

namespace user {

bool IsEnabledWithAncestors(HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (at->style & WS_DISABLED) return false;
    return LookUpWindow(window) != nullptr;
}

bool IsWithin(HWND ancestor, HWND window)
{
    for (WindowRecord* at = LookUpWindow(window); at; at = at->IsChild() ? LookUpWindow(at->parent) : nullptr)
        if (at->hwnd == ancestor) return true;
    return false;
}

}  // namespace user

BOOL EnableWindow(HWND window, BOOL enable)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    if (!record) return FALSE;
    const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
    if (wasDisabled == (enable ? FALSE : TRUE)) return wasDisabled;
    if (enable)
        record->style &= ~WS_DISABLED;
    else
        record->style |= WS_DISABLED;
    if (!enable) {
        if (user::IsWithin(window, user::CurrentFocus())) user::ChangeFocus(nullptr);
        if (user::IsWithin(window, user::CaptureWindow())) user::ReleaseCaptureWindow(user::CaptureWindow());
    }
    // Controls draw themselves afresh when they hear it.
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    user::WindowRecord* record = user::LookUpWindow(window);
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}
