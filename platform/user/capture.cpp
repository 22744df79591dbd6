// The mouse capture.
#include "platform/user/internal.h"

namespace user {

namespace {

HWND s_capture = nullptr;

}  // namespace

HWND CaptureWindow()
{
    // A handle stays unique after its window is gone, so a dead holder simply holds nothing.
    return IsWindow(s_capture) ? s_capture : nullptr;
}

void SetCaptureWindow(HWND window)
{
    s_capture = IsWindow(window) ? window : nullptr;
}

void ReleaseCaptureWindow(HWND window)
{
    if (s_capture == window) s_capture = nullptr;
}

}  // namespace user
