// The mouse capture.
#include "platform/user/session_state.h"

namespace user {

HWND CaptureWindow()
{
    const HWND holder = CurrentSession().mouse.capture;
    return IsWindow(holder) ? holder : nullptr;
}

void SetCaptureWindow(HWND window)
{
    CurrentSession().mouse.capture = IsWindow(window) ? window : nullptr;
}

// A release counts only from the window that holds the capture, so a late call cannot take it from
// a newer holder.
void ReleaseCaptureWindow(HWND window)
{
    HWND& holder = CurrentSession().mouse.capture;
    if (holder == window) holder = nullptr;
}

}  // namespace user
