// The scale an X desktop asks for when the command line names none.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace backend::x11 {

// The asked scale, else GDK_SCALE or the server's Xft.dpi resource
// (display_scale.h).
int DesktopScaleOf(Display* display, std::optional<int> asked);

}  // namespace backend::x11
