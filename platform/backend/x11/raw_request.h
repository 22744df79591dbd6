// Requests written into Xlib's buffer directly, for the few the run needs
// that Xlib's own calls make dearer (a library loaded, or round trips).
#pragma once

#include <X11/Xlibint.h>

namespace backend::x11 {

// What Xlib does after each request: in synchronous mode, wait for it.
inline void AfterRequest(Display* display)
{
    if (display->synchandler) display->synchandler(display);
}

}  // namespace backend::x11
