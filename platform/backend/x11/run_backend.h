// The backend of the saver's own full-screen run, over Xlib alone.
//
// A top-level without a caption that covers the whole screen (the saver's
// popup) becomes one window on each monitor, above every other window and
// never managed, each showing its part of the pixels straight from USER's
// buffer; while one is shown the keyboard and the pointer are grabbed. The
// cursor is hidden where the program hides it or its shape draws nothing;
// any other shape shows the desktop's own cursor. Any other top-level is a
// plain window of its client size titled with its caption: the program's
// dialogs run on the desktop backend, and this one keeps only what a run
// needs, so that it loads no toolkit and holds one copy of the screen.
//
// Each of USER's pixels shows as scale x scale device pixels (the asked
// scale, else the desktop's), and input comes back in USER's pixels.
//
// A monitor added, removed or changed ends the program with status 0, as
// if the user had come back; losing the display ends it with status 1.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/backend/backend.h"

namespace backend::x11 {

// Null, with the reason, when there is no display or its visual has fewer
// than 15 bits a pixel or is none the backend can draw.
std::unique_ptr<Backend> OpenRunBackend(std::optional<int> scale, std::string* error);

}  // namespace backend::x11
