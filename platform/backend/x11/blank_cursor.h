// The cursor the run shows over its windows while the program's cursor is
// hidden: one pixel that paints nothing.
#pragma once

#include <X11/Xlib.h>

namespace backend::x11 {

// Made with the protocol's own requests: Xlib's calls for a bitmap and a
// cursor first load the cursor-theme library and read the theme's files,
// which cost the run's start more than everything else it asks the server.
Cursor CreateBlankCursor(Display* display, Window root);

}  // namespace backend::x11
