// The desktop's scale from its environment and its X resources.
#include "platform/backend/x11/desktop_scale.h"

#include <X11/Xresource.h>

#include <cstdlib>

#include "platform/backend/display_scale.h"

namespace backend::x11 {

int DesktopScaleOf(Display* display, std::optional<int> asked)
{
    if (asked) return *asked;
    // The resource string was read with the connection: asking costs no round trip.
    return ScaleFromDesktop(std::getenv("GDK_SCALE"), XResourceManagerString(display));
}

}  // namespace backend::x11
