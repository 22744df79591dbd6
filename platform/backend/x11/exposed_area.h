// The part of a window an Expose event asks to be shown again.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend/screen_rect.h"
#include "platform/win16.h"

namespace backend::x11 {

// In the window's own (device) pixels, clamped to the platform's 16 bits.
inline RECT ExposedArea(const XExposeEvent& expose)
{
    return RECT{ClampToShort(expose.x), ClampToShort(expose.y), ClampToShort(expose.x + expose.width),
                ClampToShort(expose.y + expose.height)};
}

}  // namespace backend::x11
