// The backend of a screen-saver hack: it draws into a window someone else
// owns (a daemon's full-screen window, a settings program's preview, the
// root window) over Xlib, and takes nothing from it but its size.
//
// The window's client size is the screen; the top-level that covers the
// screen shows in it. No input is reported and the pointer is left alone:
// the daemon owns both. A size change of the window is a ScreenResized
// event; the window's destruction, SIGTERM, SIGINT and SIGHUP are an End
// event with status 0. Losing the display ends the program with status 1.
// Each of USER's pixels shows as scale x scale of the window's (the asked
// scale, else the desktop's), so the screen is the window's size over it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/backend/hack_target.h"

namespace backend::x11 {

// Null, with the reason, when there is no display or no such window, or the
// window's visual is not one the backend can draw.
std::unique_ptr<Backend> OpenHackBackend(const HackTarget& target, std::optional<int> scale, std::string* error);

}  // namespace backend::x11
